// Reading the built-in font's bytes the way the format defines them, apart
// from the engine, so that the tests check the data and the engine separately.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "assets/main_font.h"

namespace fonttest {

inline std::span<const std::uint8_t> data() { return assets::MAIN_FONT_DATA; }

inline std::uint16_t word(std::size_t at) {
  return static_cast<std::uint16_t>(data()[at] | data()[at + 1] << 8);
}

// Offset of the 1Ah that ends the description, or 0 when there is none.
inline std::size_t description_end() {
  for (std::size_t e = 4; e <= 256 && e < data().size(); ++e)
    if (data()[e] == 0x1A) return e;
  return 0;
}

struct StrokeHeader {
  std::size_t at;  // offset of the stroke header
  int count, first;
  std::size_t strokes_offset;
  int top, descender;
};

inline StrokeHeader stroke_header() {
  const std::size_t at = word(description_end() + 1);
  return {at,
          word(at + 1),
          data()[at + 4],
          word(at + 5),
          static_cast<std::int8_t>(data()[at + 8]),
          static_cast<std::int8_t>(data()[at + 10])};
}

struct Op {
  enum Kind { END, MOVE, DRAW } kind;
  int x, y;
  auto operator<=>(const Op&) const = default;
};

// The stroke list of a glyph up to and including its end word.
inline std::vector<Op> glyph_ops(int code) {
  const StrokeHeader h = stroke_header();
  const std::size_t offsets = h.at + h.strokes_offset - 3 * static_cast<std::size_t>(h.count);
  const std::size_t strokes = h.at + h.strokes_offset;
  std::size_t at = strokes + word(offsets + 2 * static_cast<std::size_t>(code - h.first));
  std::vector<Op> ops;
  while (at + 1 < data().size()) {
    const std::uint16_t w = word(at);
    at += 2;
    const bool op1 = w & 0x80, op2 = w & 0x8000;
    int y = (w >> 8) & 0x7F;
    if (y > 63) y -= 128;
    ops.push_back({op1 && op2 ? Op::DRAW : op1 || op2 ? Op::MOVE : Op::END, w & 0x7F, y});
    if (ops.back().kind == Op::END) break;
  }
  return ops;
}

inline int width_entry(int code) {
  const StrokeHeader h = stroke_header();
  const std::size_t widths = h.at + h.strokes_offset - static_cast<std::size_t>(h.count);
  return data()[widths + static_cast<std::size_t>(code - h.first)];
}

}  // namespace fonttest
