// The rules every glyph of the built-in font keeps.
#pragma once

#include <string>
#include <vector>

#include "glyph_source.h"

namespace fontc {

constexpr int FIRST_CODE = 23;
constexpr int LAST_CODE = 254;
constexpr int MIN_X = 0, MAX_X = 9;
constexpr int MIN_Y = -2, MAX_Y = 8;

// Checks completeness (every code FIRST_CODE..LAST_CODE, nothing else),
// bounds, advances, "same as" links, and that two glyphs only share a
// stroke list when the source says they are the same shape.
// Returns one SourceError per problem, in line order.
std::vector<SourceError> validate(const GlyphSource& source);

}  // namespace fontc
