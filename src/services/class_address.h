// The class server's address as the teacher's page shows it to the pupils:
// http://HOST:PORT/?class=CODE (the port 80 when left out).
#pragma once

#include <string>
#include <string_view>

namespace services {

struct ClassAddress {
  std::string host;
  int port = 80;
  std::string code;
};

// False unless text is such an address with a class code of 6 characters.
bool parse_class_address(std::string_view text, ClassAddress& address);

}  // namespace services
