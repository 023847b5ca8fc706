// A client that sends bytes as they are (broken, slow, forged requests) to
// the server under test on 127.0.0.1, and reads the answer's status.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace class_test {

class RawConnection {
 public:
  explicit RawConnection(int port);
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection();
  bool ok() const { return fd_ >= 0; }
  // False when the server has closed (or reset) the connection.
  bool send(std::string_view bytes);
  // Reads until the server closes or the wait ends; what came.
  std::string read_all(std::chrono::milliseconds wait = std::chrono::seconds(5));
  // Whether the server closed the connection within wait.
  bool closed_within(std::chrono::milliseconds wait);

 private:
  std::intptr_t fd_ = -1;  // a socket of either system
};

// The status of an answer ("HTTP/1.1 413 …"), 0 without one.
int status_of(std::string_view answer);
std::string body_of(std::string_view answer);
// One request on its own connection; the whole answer.
std::string exchange(int port, std::string_view request);
// A POST of body to target, with Content-Length.
std::string post(std::string_view target, std::string_view body);
std::string get(std::string_view target, std::string_view extra_headers = "");

}  // namespace class_test
