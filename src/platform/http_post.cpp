/*
 * Sends one blocking JSON POST through httplib. True means only that a response came, whatever its
 * status, so the caller must look at answer.status.
 */
#include <httplib.h>

#include "platform/net.h"

namespace platform {

bool http_available() { return true; }

bool http_post_json(const std::string& host, int port, const std::string& path,
                    const std::string& body, int timeout_ms, HttpAnswer& answer) {
  answer = HttpAnswer{};
  httplib::Client client(host, port);
  // 2500 ms becomes 2 s and 500000 microseconds. Connecting, reading and writing each get this
  // limit, so a call can outlast timeout_ms.
  const time_t sec = timeout_ms / 1000;
  const time_t usec = (timeout_ms % 1000) * 1000;
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
  client.set_keep_alive(false);
  const auto res = client.Post(path, body, "application/json");
  if (!res) return false;
  answer.status = res->status;
  answer.body = res->body;
  return true;
}

}  // namespace platform
