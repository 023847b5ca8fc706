#include "platform/net.h"

namespace platform {

// Built without the HTTP library: the class client keeps its outbox and sends nothing.
bool http_available() { return false; }

bool http_post_json(const std::string&, int, const std::string&, const std::string&, int,
                    HttpAnswer& answer) {
  answer = HttpAnswer{};
  return false;
}

}  // namespace platform
