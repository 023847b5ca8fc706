/*
 * Carries out the socket, address, browser and stop calls with POSIX functions. A read or write
 * first waits in poll() and then makes a single recv() or send(), so a caller loops for more bytes
 * and gives each step its own time limit. Stopping runs through blocked signals: the StopSignals
 * constructor blocks SIGINT and SIGTERM in its thread, threads started later inherit that mask,
 * and wait_for_stop() takes the pending signal with sigwait(). request_stop() joins the same path
 * by sending SIGTERM to the process itself, so the object has to exist first.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform {

std::vector<std::string> lan_addresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    // An entry may carry no address, so the pointer is tested before the family is read; the
    // family test is also what makes the cast to sockaddr_in valid.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.emplace_back(text);
  }
  ::freeifaddrs(list);
  return out;
}

void prepare_listening_socket(std::intptr_t socket) {
  const int fd = static_cast<int>(socket);
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

bool set_listen_backlog(std::intptr_t socket, int backlog) {
  // listen() again on a listening socket only changes its queue.
  return ::listen(static_cast<int>(socket), backlog) == 0;
}

void close_socket(std::intptr_t socket) { ::close(static_cast<int>(socket)); }

namespace {

// A negative timeout becomes 0, because poll() would take it as waiting forever. An error or
// hang-up on the socket also counts as ready; the recv() or send() that follows then reports it.
bool ready_within(std::intptr_t socket, short events, int timeout_ms) {
  pollfd p{static_cast<int>(socket), events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

}  // namespace

bool readable_within(std::intptr_t socket, int timeout_ms) {
  return ready_within(socket, POLLIN, timeout_ms);
}

bool writable_within(std::intptr_t socket, int timeout_ms) {
  return ready_within(socket, POLLOUT, timeout_ms);
}

// Returns what has arrived, which may be less than size. size must be above 0: a read of no bytes
// would return 0 and look like a closed peer.
long receive_within(std::intptr_t socket, char* buffer, std::size_t size, int timeout_ms) {
  if (!readable_within(socket, timeout_ms)) return -1;
  for (;;) {
    const ssize_t n = ::recv(static_cast<int>(socket), buffer, size, 0);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// The result may be smaller than size; the caller goes on from there with the rest.
long send_within(std::intptr_t socket, const char* data, std::size_t size, int timeout_ms) {
  if (!writable_within(socket, timeout_ms)) return -1;
  for (;;) {
    // A client gone away is an error here, never a SIGPIPE.
    const ssize_t n = ::send(static_cast<int>(socket), data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void socket_address(std::intptr_t socket, bool remote, std::string& ip, int& port) {
  // Cleared before anything can fail, so each early return leaves the "" and 0 that mean unknown.
  ip.clear();
  port = 0;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* a = reinterpret_cast<sockaddr*>(&address);
  const int fd = static_cast<int>(socket);
  if ((remote ? ::getpeername(fd, a, &length) : ::getsockname(fd, a, &length)) != 0) return;
  char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
  // The numeric flags avoid a name lookup, which could block, and make service plain digits for
  // atoi().
  if (::getnameinfo(a, length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  ip = host;
  port = std::atoi(service);
}

void end_connection(std::intptr_t socket) {
  ::shutdown(static_cast<int>(socket), SHUT_RDWR);
  ::close(static_cast<int>(socket));
}

void end_connection_unread(std::intptr_t socket, int timeout_ms, std::size_t at_most) {
  ::shutdown(static_cast<int>(socket), SHUT_WR);
  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole drain: with 500 ms given and a first piece after 200 ms, the
  // next read waits 300 ms at most.
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  char dropped[16384];
  // The limit is tested before a read, not within it: with at_most 20000, two full reads drop
  // 32768 bytes.
  for (std::size_t read = 0; read < at_most;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    const long n = receive_within(socket, dropped, sizeof dropped, static_cast<int>(left));
    if (n <= 0) break;
    read += static_cast<std::size_t>(n);
  }
  ::close(static_cast<int>(socket));
}

bool open_in_browser(const std::string& url) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  // The opener's own chatter stays out of the teacher's terminal.
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  // The child gets the signals back that the server keeps blocked.
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  // The address is one argument and no shell parses it, so an & in it arrives unchanged.
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // The error comes back as the result, not in errno. Success means that the opener started, not
  // that a page was shown.
  const int err = ::posix_spawnp(&pid, "xdg-open", &actions, &attr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  if (err != 0) return false;
  // Reaped when it ends, so no zombie stays for the lesson.
  std::thread([pid] {
    int status = 0;
    // Only an interrupted wait is repeated; the opener's exit status is dropped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

namespace {
// Blocking and waiting share this set, since sigwait() needs each signal it waits for to be
// blocked.
sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}
}  // namespace

StopSignals::StopSignals() {
  // A client gone away is a write that fails, not the server's end.
  std::signal(SIGPIPE, SIG_IGN);
  const sigset_t set = stop_set();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The signals stay blocked: a second stop asked while the first is carried
// out must not end the process on the way out.
StopSignals::~StopSignals() = default;

// A stop asked before this call stays pending, so sigwait() returns at once. It reports failure by
// its result, hence the loop on non-zero.
int StopSignals::wait_for_stop() {
  const sigset_t set = stop_set();
  int sig = 0;
  while (::sigwait(&set, &sig) != 0) {
  }
  return sig;
}

void request_stop() { ::kill(::getpid(), SIGTERM); }

}  // namespace platform
