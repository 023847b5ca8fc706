// winsock2.h before windows.h, the rest need their types.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include "platform/net.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "platform/system/system.h"

namespace platform {

std::vector<std::string> lan_addresses() {
  std::vector<std::string> out;
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  // The list's size is known only by asking; an adapter may come between.
  std::vector<unsigned char> buffer(16 * 1024);
  ULONG size = static_cast<ULONG>(buffer.size());
  ULONG err = ERROR_BUFFER_OVERFLOW;
  for (int tries = 0; tries < 3 && err == ERROR_BUFFER_OVERFLOW; ++tries) {
    buffer.resize(size);
    err = ::GetAdaptersAddresses(AF_INET, flags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (err != NO_ERROR) return out;
  for (auto* a = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); a; a = a->Next) {
    if (a->OperStatus != IfOperStatusUp || a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    for (const auto* u = a->FirstUnicastAddress; u; u = u->Next) {
      if (!u->Address.lpSockaddr || u->Address.lpSockaddr->sa_family != AF_INET) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr);
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.emplace_back(text);
    }
  }
  return out;
}

void prepare_listening_socket(std::intptr_t socket) {
  const SOCKET s = static_cast<SOCKET>(socket);
  // Not SO_REUSEADDR: on Windows it lets a second server bind the same port
  // and take its connections; the port is the first server's alone.
  BOOL yes = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
}

bool set_listen_backlog(std::intptr_t socket, int backlog) {
  // A second listen() leaves the queue as it was on Windows: the library's
  // first one is built with the server's queue already (CPPHTTPLIB_LISTEN_BACKLOG).
  return ::listen(static_cast<SOCKET>(socket), backlog) == 0;
}

void close_socket(std::intptr_t socket) { ::closesocket(static_cast<SOCKET>(socket)); }

namespace {

SOCKET socket_of(std::intptr_t socket) { return static_cast<SOCKET>(socket); }

// WSAPoll counts POLLHUP and POLLERR as ready too: the read or write then
// says what happened.
bool ready_within(std::intptr_t socket, short events, int timeout_ms) {
  WSAPOLLFD p{socket_of(socket), events, 0};
  return ::WSAPoll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms) > 0;
}

// Winsock moves at most an int's worth at once.
int chunk(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, 1 << 30)); }

}  // namespace

bool readable_within(std::intptr_t socket, int timeout_ms) {
  return ready_within(socket, POLLIN, timeout_ms);
}

bool writable_within(std::intptr_t socket, int timeout_ms) {
  return ready_within(socket, POLLOUT, timeout_ms);
}

long receive_within(std::intptr_t socket, char* buffer, std::size_t size, int timeout_ms) {
  if (!readable_within(socket, timeout_ms)) return -1;
  const int n = ::recv(socket_of(socket), buffer, chunk(size), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

long send_within(std::intptr_t socket, const char* data, std::size_t size, int timeout_ms) {
  if (!writable_within(socket, timeout_ms)) return -1;
  // No SIGPIPE on Windows: a client gone away is an error of the send.
  const int n = ::send(socket_of(socket), data, chunk(size), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

void socket_address(std::intptr_t socket, bool remote, std::string& ip, int& port) {
  ip.clear();
  port = 0;
  sockaddr_storage address{};
  int length = sizeof address;
  auto* a = reinterpret_cast<sockaddr*>(&address);
  const SOCKET s = socket_of(socket);
  if ((remote ? ::getpeername(s, a, &length) : ::getsockname(s, a, &length)) != 0) return;
  char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
  if (::getnameinfo(a, length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  ip = host;
  port = std::atoi(service);
}

void end_connection(std::intptr_t socket) {
  ::shutdown(socket_of(socket), SD_BOTH);
  ::closesocket(socket_of(socket));
}

void end_connection_unread(std::intptr_t socket, int timeout_ms, std::size_t at_most) {
  ::shutdown(socket_of(socket), SD_SEND);
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  char dropped[16384];
  for (std::size_t read = 0; read < at_most;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    const long n = receive_within(socket, dropped, sizeof dropped, static_cast<int>(left));
    if (n <= 0) break;
    read += static_cast<std::size_t>(n);
  }
  ::closesocket(socket_of(socket));
}

bool open_in_browser(const std::string& url) {
  // Only web addresses: the shell would as well start a program by its name.
  if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
  // The shell's handlers want COM on the calling thread.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring wide = system::path_of(url).native();
  const auto done = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (SUCCEEDED(com)) ::CoUninitialize();
  return done > 32;
}

namespace {

// The stop asked by the console (Ctrl+C, Ctrl+Break, its window closed, the
// session's end) or by the program, and whether the program has done
// what it does before it ends.
struct Stop {
  std::mutex mutex;
  std::condition_variable changed;
  int signal = 0;
  bool finished = false;
};

Stop& stop_state() {
  static Stop stop;
  return stop;
}

void ask(int signal) {
  Stop& s = stop_state();
  std::lock_guard lock(s.mutex);
  if (s.signal == 0) s.signal = signal;
  s.changed.notify_all();
}

// On a thread of the system's. For a closed window or a session's end the
// process is ended once the handler returns, so it waits (within the few
// seconds Windows gives) for the program to have closed its journal.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      ask(SIGINT);
      return TRUE;
    case CTRL_BREAK_EVENT:
      ask(SIGBREAK);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      ask(SIGTERM);
      Stop& s = stop_state();
      std::unique_lock lock(s.mutex);
      s.changed.wait_for(lock, std::chrono::seconds(4), [&] { return s.finished; });
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

StopSignals::StopSignals() { ::SetConsoleCtrlHandler(on_console_event, TRUE); }

// The handler stays: a second Ctrl+C while the first stop is carried out
// must not end the process on the way out.
StopSignals::~StopSignals() {
  Stop& s = stop_state();
  std::lock_guard lock(s.mutex);
  s.finished = true;
  s.changed.notify_all();
}

int StopSignals::wait_for_stop() {
  Stop& s = stop_state();
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [&] { return s.signal != 0; });
  return s.signal;
}

void request_stop() { ask(SIGTERM); }

}  // namespace platform
