#include "exercises/ordering/answer_number.h"

namespace exercises::ordering {

std::uint8_t answer_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return 0;
  }
  // "-1" would wrap to 255 in the byte and come back as a three-digit text
  // that overflows the two-character box; a negative number is no number.
  return negative ? 0 : static_cast<std::uint8_t>(value);
}

}  // namespace exercises::ordering
