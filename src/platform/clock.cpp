/*
 * Turns a clock text of exactly eight characters into seconds since midnight, checking shape,
 * digits and ranges in turn.
 */
#include "platform/clock.h"

namespace platform {

std::optional<std::uint32_t> parse_clock(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  std::uint32_t parts[3] = {};
  for (int p = 0; p < 3; ++p) {
    // The fields start at 0, 3 and 6, so 12:34:56 gives 45296.
    const char hi = text[static_cast<std::size_t>(p * 3)];
    const char lo = text[static_cast<std::size_t>(p * 3 + 1)];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return std::nullopt;
    parts[p] = static_cast<std::uint32_t>((hi - '0') * 10 + (lo - '0'));
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

}  // namespace platform
