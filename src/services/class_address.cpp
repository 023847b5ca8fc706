/*
 * Splits a typed or pasted class address into host, port and code, checking each part in turn and
 * stopping at the first that does not fit. The address is reset at the start and filled along the
 * way, so after a false result it may be half filled and must not be used.
 */
#include "services/class_address.h"

#include <cctype>
#include <charconv>

namespace services {

bool parse_class_address(std::string_view text, ClassAddress& address) {
  address = ClassAddress{};
  // As the teacher's page shows it (without the scheme) or as a browser
  // takes it (without the slash before the query); no other scheme.
  if (text.starts_with("http://"))
    text.remove_prefix(7);
  else if (text.find("://") != std::string_view::npos)
    return false;
  const auto slash = text.find_first_of("/?");
  const std::string_view authority = text.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? "" : text.substr(slash);
  const auto colon = authority.rfind(':');
  address.host = std::string(authority.substr(0, colon));
  if (address.host.empty()) return false;
  for (char c : address.host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    // The number must take up the whole port text: "80x" leaves a rest and is refused, as are an
    // empty port and one too big for int.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || address.port < 1 ||
        address.port > 65535)
      return false;
  }
  // The name must start a parameter, so "subclass=" does not match. In "/?class=ABC234" at is 2,
  // the code starts at 8, and whatever follows at 14 must be '&' or '#'.
  const auto at = rest.find("class=");
  if (at == std::string_view::npos || (at > 0 && rest[at - 1] != '?' && rest[at - 1] != '&'))
    return false;
  address.code = std::string(rest.substr(at + 6, 6));
  if (address.code.size() != 6) return false;
  if (rest.size() > at + 12 && rest[at + 12] != '&' && rest[at + 12] != '#') return false;
  // Capitals and digits without I, O, 0 and 1; lower case is refused, not converted.
  for (char c : address.code)
    if (std::string_view("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").find(c) == std::string_view::npos)
      return false;
  return true;
}

}  // namespace services
