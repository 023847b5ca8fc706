/*
 * Talks to a server on the loopback address over a bare TCP socket, so that a test decides each
 * byte sent and sees the answer as it came. A RawConnection connects when constructed, sends, and
 * reads until the peer closes or a deadline passes; exchange() does all this for one request.
 * post() and get() build requests that ask the server to close, which lets read_all() end before
 * its deadline. status_of() and body_of() then take the answer apart. The differences between
 * Windows and POSIX sockets are kept in a few helpers at the top.
 */
#include "raw_http.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>

namespace class_test {

namespace {
#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket NO_SOCKET = INVALID_SOCKET;
constexpr int NO_SIGNAL = 0;  // Windows raises no signal for a closed peer
void close_socket(Socket s) { ::closesocket(s); }
int wait_readable(Socket s, int ms) {
  WSAPOLLFD p{s, POLLIN, 0};
  return ::WSAPoll(&p, 1, ms);
}
Socket open_socket() {
  // Winsock must be started before the first socket is made. The static does it once per process,
  // even with several threads, and remembers whether it worked.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started ? ::socket(AF_INET, SOCK_STREAM, 0) : NO_SOCKET;
}
#else
using Socket = int;
constexpr Socket NO_SOCKET = -1;
constexpr int NO_SIGNAL = MSG_NOSIGNAL;
void close_socket(Socket s) { ::close(s); }
// Above 0 when there is something to read, which includes the peer's close; 0 on timeout, negative
// on error.
int wait_readable(Socket s, int ms) {
  pollfd p{s, POLLIN, 0};
  return ::poll(&p, 1, ms);
}
Socket open_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
#endif
Socket socket_of(std::intptr_t fd) { return static_cast<Socket>(fd); }
}  // namespace

RawConnection::RawConnection(int port) {
  const Socket s = open_socket();
  if (s == NO_SOCKET) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure fd_ is left as it was, and the destructor closes only what is not negative.
  if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close_socket(s);
    return;
  }
  fd_ = static_cast<std::intptr_t>(s);
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close_socket(socket_of(fd_));
}

bool RawConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // One call may take only part of the bytes, hence the loop: if 4096 of 10000 are taken, 5904
    // are left for the next turn.
    const auto n = ::send(socket_of(fd_), bytes.data(), static_cast<int>(bytes.size()), NO_SIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string RawConnection::read_all(std::chrono::milliseconds wait) {
  std::string out;
  // The deadline is fixed once, so a server that sends a byte now and then cannot stretch the
  // wait.
  const auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (wait_readable(socket_of(fd_), static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const auto n = ::recv(socket_of(fd_), buffer, sizeof buffer, 0);
    // 0 is the peer's close, negative an error; either way what has come so far is returned.
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

bool RawConnection::closed_within(std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (wait_readable(socket_of(fd_), static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    // Data still arriving is read and dropped, since the close can only be seen behind it. A reset
    // connection counts as closed too.
    if (::recv(socket_of(fd_), buffer, sizeof buffer, 0) <= 0) return true;
  }
}

int status_of(std::string_view answer) {
  // "HTTP/1.1 200" is 12 characters, with the status at 9 to 11. Anything shorter, such as the
  // empty answer of a failed exchange(), gives 0.
  if (!answer.starts_with("HTTP/1.") || answer.size() < 12) return 0;
  return std::atoi(std::string(answer.substr(9, 3)).c_str());
}

std::string body_of(std::string_view answer) {
  const auto end = answer.find("\r\n\r\n");
  return end == std::string_view::npos ? "" : std::string(answer.substr(end + 4));
}

std::string exchange(int port, std::string_view request) {
  RawConnection c(port);
  if (!c.ok() || !c.send(request)) return "";
  return c.read_all();
}

std::string post(std::string_view target, std::string_view body) {
  // The length is in bytes, not letters: a Cyrillic letter in UTF-8 counts as 2.
  return "POST " + std::string(target) +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
         "application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string get(std::string_view target, std::string_view extra_headers) {
  // Each extra header must bring its own line end, because the blank line that ends the headers
  // follows directly.
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
         std::string(extra_headers) + "\r\n";
}

}  // namespace class_test
