// The number typed into an answer box.
#pragma once

#include <cstdint>
#include <string_view>

namespace exercises::ordering {

// An optional sign followed by digits gives its value; anything else, and a
// value that is no step number of the byte range (negative, above 255), is 0:
// no number.
std::uint8_t answer_number(std::string_view text);

}  // namespace exercises::ordering
