// What the class server and the window's class client need from the system
// beyond files: the machine's addresses on the room's network, the default
// browser, the stop asked by a signal or by the program itself, and one HTTP
// request with a deadline. posix/net.cpp and win32/net.cpp implement it (the
// request is cpp-httplib's on both: http_post.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The machine's IPv4 addresses on its networks (interfaces up, loopback left
// out), as text ("192.168.1.20"); empty when it has none or cannot tell.
std::vector<std::string> lan_addresses();

// A listening socket as the class server wants it, before its bind: the
// address reusable at once after a restart, but not shared by a second
// server (no SO_REUSEPORT), and no delay of small answers (TCP_NODELAY).
void prepare_listening_socket(std::intptr_t socket);
// Sets the queue of connections not yet taken; false when the system refuses.
bool set_listen_backlog(std::intptr_t socket, int backlog);
void close_socket(std::intptr_t socket);

// A connection's own reads and writes, each waiting at most timeout_ms:
// the bytes moved (> 0), 0 when the peer has closed (a read), -1 on an
// error or when the wait ran out.
long receive_within(std::intptr_t socket, char* buffer, std::size_t size, int timeout_ms);
long send_within(std::intptr_t socket, const char* data, std::size_t size, int timeout_ms);
bool readable_within(std::intptr_t socket, int timeout_ms);
bool writable_within(std::intptr_t socket, int timeout_ms);
// The numeric address and port of the connection's peer (remote) or of this
// end (local); "" and 0 when the system cannot tell.
void socket_address(std::intptr_t socket, bool remote, std::string& ip, int& port);
// Ends the connection: shutdown both ways, then closed.
void end_connection(std::intptr_t socket);
// Ends a connection whose request is refused unread: the answer already
// written, no more is sent, and what the client still sends is read and
// dropped (at most the time and bytes given) so that its answer is not lost
// to a reset; then closed.
void end_connection_unread(std::intptr_t socket, int timeout_ms, std::size_t at_most);

// Opens the address in the desktop's default browser without waiting for it;
// false when no opener could be started.
bool open_in_browser(const std::string& url);

// Turns SIGINT and SIGTERM into a stop that wait_for_stop() returns on (on
// Windows the console's Ctrl+C, Ctrl+Break, its window closed and the
// session's end). Made first in main, before any thread, so every thread
// inherits the blocked signals; request_stop() asks the same stop from any
// thread. Windows ends a process whose console is closed as soon as the
// handler returns: the handler waits (4 s at most) for this object's end.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();
  // Blocks until a stop is asked; returns the signal's number.
  int wait_for_stop();
};
void request_stop();

// One POST of a JSON body to http://host:port/path, answered within
// timeout_ms or given up. status is the answer's code (0 without one);
// returns false when no answer came.
struct HttpAnswer {
  int status = 0;
  std::string body;
};
bool http_post_json(const std::string& host, int port, const std::string& path,
                    const std::string& body, int timeout_ms, HttpAnswer& answer);
// Whether this build can send at all (built without the HTTP library: no).
bool http_available();

}  // namespace platform
