/*
 * Encodes the glyphs as one block of bytes, with words stored low byte first. The stroke lists are
 * built before the headers, because the headers and the offset table need their sizes and
 * positions. Every code in the requested range is dereferenced without a check, so each must have
 * a glyph.
 */
#include "stroked_font.h"

#include <string_view>

namespace fontc {
namespace {

void put_word(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t w) {
  out[at] = static_cast<std::uint8_t>(w & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(w >> 8);
}

void append_word(std::vector<std::uint8_t>& out, std::uint16_t w) {
  out.push_back(static_cast<std::uint8_t>(w & 0xFF));
  out.push_back(static_cast<std::uint8_t>(w >> 8));
}

// Writes a move to each stroke's first point and a draw to each later one; a dot gets a draw to
// its own point. The zero word that ends the list cannot be mistaken for a stroke, as both
// operations set bit 7.
void append_glyph(std::vector<std::uint8_t>& strokes, const Glyph& g) {
  for (const auto& line : g.strokes) {
    append_word(strokes, stroke_word(OP_MOVE, line[0].x, line[0].y));
    if (line.size() == 1) append_word(strokes, stroke_word(OP_DRAW, line[0].x, line[0].y));
    for (std::size_t i = 1; i < line.size(); ++i)
      append_word(strokes, stroke_word(OP_DRAW, line[i].x, line[i].y));
  }
  // The pen ends on the baseline at the advance: that is how the engine steps.
  append_word(strokes, stroke_word(OP_MOVE, g.advance, 0));
  append_word(strokes, 0);
}

}  // namespace

// Coordinates are cut to 7-bit two's complement, so -64 to 63 survive and a negative value cannot
// spill into the operation bits. A draw to 3,-2 has y 7Eh and gives FE83h.
std::uint16_t stroke_word(std::uint16_t op, int x, int y) {
  const auto bx = static_cast<unsigned>(x) & 0x7Fu;
  const auto by = static_cast<unsigned>(y) & 0x7Fu;
  return static_cast<std::uint16_t>(op | bx | (by << 8));
}

std::vector<std::uint8_t> build_stroked_font(const GlyphSource& source, int first_code,
                                             int last_code) {
  const auto count = static_cast<std::size_t>(last_code - first_code + 1);

  // Stroke lists in code order; a copy points at its original's list.
  std::vector<std::uint8_t> strokes;
  std::vector<std::uint16_t> offsets(256, 0);
  std::vector<std::uint8_t> widths(256, 0);
  for (int code = first_code; code <= last_code; ++code) {
    const Glyph& g = *source.glyphs[code];
    if (g.same_as >= 0) continue;
    offsets[code] = static_cast<std::uint16_t>(strokes.size());
    widths[code] = static_cast<std::uint8_t>(g.advance);
    append_glyph(strokes, g);
  }
  // Copies wait for a second pass because the original may have a higher code. The original must
  // itself lie in the range and own its strokes, or its offset and width would still be 0 here.
  for (int code = first_code; code <= last_code; ++code) {
    const Glyph& g = *source.glyphs[code];
    if (g.same_as < 0) continue;
    offsets[code] = offsets[g.same_as];
    widths[code] = widths[g.same_as];
  }

  // Each glyph takes 2 bytes of offset and 1 of width after the 16-byte header: codes 23 to 254
  // are 232 glyphs, so the lists start at 712.
  const std::size_t strokes_offset = 16 + 3 * count;  // from the stroke header
  const std::size_t stroke_part = strokes_offset + strokes.size();

  std::vector<std::uint8_t> out(HEADER_SIZE, 0);
  // File header: signature, description ended by 1Ah, then the fields after it.
  constexpr std::string_view signature = "PK\x08\x08";
  constexpr std::string_view description = "ALGO stroked font 1.0, the program's built-in font\r\n";
  std::size_t at = 0;
  for (char c : signature) out[at++] = static_cast<std::uint8_t>(c);
  for (char c : description) out[at++] = static_cast<std::uint8_t>(c);
  out[at] = 0x1A;
  // The fields that follow are placed relative to the 1Ah byte, so the description may change
  // length as long as e + 12 stays inside HEADER_SIZE.
  const std::size_t e = at;
  put_word(out, e + 1, HEADER_SIZE);
  constexpr std::string_view name = "MAIN";
  for (std::size_t i = 0; i < name.size(); ++i) out[e + 3 + i] = static_cast<std::uint8_t>(name[i]);
  put_word(out, e + 7, static_cast<std::uint16_t>(stroke_part));
  out[e + 9] = 1;  // font version 1.0
  out[e + 10] = 0;
  out[e + 11] = 1;  // readable by engines of format 1.0
  out[e + 12] = 0;

  // Stroke header.
  out.resize(HEADER_SIZE + 16, 0);
  std::uint8_t* sh = out.data() + HEADER_SIZE;
  sh[0] = '+';
  sh[1] = static_cast<std::uint8_t>(count & 0xFF);
  sh[2] = static_cast<std::uint8_t>(count >> 8);
  sh[4] = static_cast<std::uint8_t>(first_code);
  sh[5] = static_cast<std::uint8_t>(strokes_offset & 0xFF);
  sh[6] = static_cast<std::uint8_t>(strokes_offset >> 8);
  sh[8] = static_cast<std::uint8_t>(FONT_TOP);
  // The negative descender is stored as a two's complement byte: -2 becomes FEh.
  sh[10] = static_cast<std::uint8_t>(FONT_DESCENDER);

  // Offsets count from the first stroke list, not from the stroke header. The order of the three
  // tables must match strokes_offset.
  for (int code = first_code; code <= last_code; ++code) append_word(out, offsets[code]);
  for (int code = first_code; code <= last_code; ++code) out.push_back(widths[code]);
  out.insert(out.end(), strokes.begin(), strokes.end());
  return out;
}

}  // namespace fontc
