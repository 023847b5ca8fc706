// Lays the glyphs out as the bytes of a StrokedFont: the file header, the
// stroke header, glyph offsets and widths, and the stroke lists.
#pragma once

#include <cstdint>
#include <vector>

#include "glyph_source.h"

namespace fontc {

constexpr std::uint16_t HEADER_SIZE = 128;
constexpr std::int8_t FONT_TOP = 7;
constexpr std::int8_t FONT_DESCENDER = -2;

// Stroke words: x in bits 0..6, y in bits 8..14, the operation in bits 7 and 15.
constexpr std::uint16_t OP_MOVE = 0x0080;
constexpr std::uint16_t OP_DRAW = 0x8080;
std::uint16_t stroke_word(std::uint16_t op, int x, int y);

// Expects a source that passed validate(). Glyphs that are "the same as"
// another point at that glyph's stroke list.
std::vector<std::uint8_t> build_stroked_font(const GlyphSource& source, int first_code,
                                             int last_code);

}  // namespace fontc
