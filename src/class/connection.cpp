/*
 * Reads a request's header into a fixed buffer, then lets the HTTP library parse the request
 * through a Stream that replays the buffer before it goes on to the socket. Two limits run through
 * the whole exchange: a deadline set when the connection object is made, and a byte budget set
 * once the header's end is known. A header that does not fit is answered and drained here. Each
 * path ends the connection, so a socket carries one request.
 */
#include "class/connection.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/net.h"

namespace algo_class {

namespace {

using Clock = std::chrono::steady_clock;

// A refused client may still be sending its long line: it is read and
// dropped this long at most, so that it reads the refusal instead of a reset.
constexpr int DRAIN_MS = 1000;
constexpr std::size_t DRAIN_BYTES = 4 * 1024 * 1024;

// Microseconds are cut to whole milliseconds: 5 s and 500000 us give 5500.
int milliseconds(time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); }

// CUT means that the client closed, failed or ran out of time before the blank line; the last two
// are headers too big to read on.
enum class Header { WHOLE, CUT, LONG_REQUEST_LINE, TOO_LONG };

class Connection final : public httplib::Stream {
 public:
  Connection(socket_t sock, int read_ms, int write_ms)
      : sock_(static_cast<std::intptr_t>(sock)),
        socket_(sock),
        read_ms_(read_ms),
        write_ms_(write_ms),
        read_until_(Clock::now() + std::chrono::milliseconds(REQUEST_READ_MS)) {}

  // Reads until the header's blank line, within MAX_HEADER bytes.
  Header read_header() {
    // Where the next search starts. It backs up 3 bytes after each pass, so a blank line split
    // between two reads is still found, and older bytes are not searched again.
    std::size_t searched = 0;
    for (;;) {
      const std::string_view got(buffer_.data(), filled_);
      if (const auto end = got.find("\r\n\r\n", searched); end != std::string_view::npos) {
        // The bytes allowed in total, less those already buffered. A 500-byte header with 1000
        // bytes received leaves 500 + 65536 + 16384 - 1000 = 81420. It cannot wrap below zero,
        // since filled_ is at most 16384.
        budget_ = end + 4 + MAX_BODY + MAX_FRAMING - filled_;
        return Header::WHOLE;
      }
      searched = filled_ < 3 ? 0 : filled_ - 3;
      if (got.find('\n') == std::string_view::npos && filled_ >= MAX_REQUEST_LINE)
        return Header::LONG_REQUEST_LINE;
      // Must come before receive(), which would otherwise be asked for 0 bytes.
      if (filled_ == buffer_.size()) return Header::TOO_LONG;
      const long n = receive(buffer_.data() + filled_, buffer_.size() - filled_);
      if (n <= 0) return Header::CUT;
      filled_ += static_cast<std::size_t>(n);
    }
  }

  // Past the buffer this only tells whether time is left; the waiting for data happens in read().
  bool is_readable() const override { return given_ < filled_ || wait() > 0; }
  bool is_writable() const override { return platform::writable_within(sock_, write_ms_); }

  ssize_t read(char* ptr, size_t size) override {
    // Buffered bytes go out first and are not topped up from the socket, so a read may return
    // fewer than asked.
    if (given_ < filled_) {
      const std::size_t n = std::min(size, filled_ - given_);
      std::copy_n(buffer_.data() + given_, n, ptr);
      given_ += n;
      return static_cast<ssize_t>(n);
    }
    // A spent budget looks like a read error to the library, so an endless body stops here.
    if (budget_ == 0) return -1;
    const long n = receive(ptr, std::min(size, budget_));
    if (n > 0) budget_ -= static_cast<std::size_t>(n);
    return n;
  }

  ssize_t write(const char* ptr, size_t size) override {
    return platform::send_within(sock_, ptr, size, write_ms_);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    platform::socket_address(sock_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    platform::socket_address(sock_, false, ip, port);
  }
  socket_t socket() const override { return socket_; }

 private:
  // How long the next read may wait: the read timeout, within the request's deadline.
  int wait() const {
    // With a read timeout of 5000 ms and 1200 ms to the deadline this gives 1200; past the
    // deadline it gives 0, and receive() then fails without touching the socket.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(read_until_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, read_ms_));
  }
  long receive(char* into, std::size_t size) {
    const int ms = wait();
    return ms <= 0 ? -1 : platform::receive_within(sock_, into, size, ms);
  }

  // The same socket twice: sock_ in the type the platform calls take, socket_ in the library's
  // own.
  std::intptr_t sock_;
  socket_t socket_;
  int read_ms_, write_ms_;
  Clock::time_point read_until_;
  std::array<char, MAX_HEADER> buffer_{};
  std::size_t filled_ = 0, given_ = 0;
  std::size_t budget_ = 0;  // what may still be read after the buffer
};

// The refusal of a header that does not fit, written here: the library
// never sees the request.
void refuse_unread(Connection& c, int status, std::string_view reason, std::string_view why) {
  // why is put into the JSON unescaped, so it must hold no quote or backslash; the callers pass
  // fixed texts.
  const std::string body = std::string("{\"error\":\"") + std::string(why) + "\"}";
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
                       "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n";
  for (const auto& [name, value] : EVERY_ANSWER_HEADERS)
    answer += std::string(name) + ": " + std::string(value) + "\r\n";
  answer += "\r\n" + body;
  // One write may send only a part, so the rest is offered again until all is sent or a write
  // fails.
  for (std::string_view left = answer; !left.empty();) {
    const ssize_t n = c.write(left.data(), left.size());
    if (n <= 0) break;
    left.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const auto s = static_cast<std::intptr_t>(sock);
  Connection c(sock, milliseconds(read_timeout_sec_, read_timeout_usec_),
               milliseconds(write_timeout_sec_, write_timeout_usec_));
  switch (c.read_header()) {
    case Header::WHOLE:
      break;
    case Header::CUT:
      platform::end_connection(s);
      return false;
    case Header::LONG_REQUEST_LINE:
      refuse_unread(c, 414, "URI Too Long", "request line over 8 KB");
      platform::end_connection_unread(s, DRAIN_MS, DRAIN_BYTES);
      return false;
    case Header::TOO_LONG:
      refuse_unread(c, 431, "Request Header Fields Too Large", "header over 16 KB");
      platform::end_connection_unread(s, DRAIN_MS, DRAIN_BYTES);
      return false;
  }
  bool closed = false;
  // The true asks the library to close after this answer, in step with the single request read
  // here.
  const bool ok = process_request(c, true, closed, nullptr);
  platform::end_connection(s);
  return ok;
}

}  // namespace algo_class
