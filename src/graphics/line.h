// The line walk behind draw_line, inline for the font engine, which draws
// many short lines into one target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/screen.h"

namespace gfx {

// Where lines go: the screen, the clip window and the colour, read once.
struct LineTarget {
  std::uint8_t* base;
  ClipWindow clip;
  std::uint8_t color;
};

inline LineTarget line_target() {
  return {screen_base(), state().clip_window, static_cast<std::uint8_t>(get_color() & 0xFF)};
}

inline bool inside(const ClipWindow& clip, std::int32_t x, std::int32_t y) {
  return x >= clip.x_min && x <= clip.x_max && y >= clip.y_min && y <= clip.y_max;
}

// A call to memset costs more than a few pixels.
inline void fill_span(std::uint8_t* at, std::uint8_t color, std::int32_t n) {
  if (n > 8)
    std::memset(at, color, static_cast<std::size_t>(n));
  else
    for (std::int32_t i = 0; i < n; ++i) at[i] = color;
}

// Always inlined: a call and its frame cost as much as a short line.
[[gnu::always_inline]] inline void draw_line_on(const LineTarget& t, std::int32_t x1,
                                                std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const std::uint8_t color = t.color;
  const ClipWindow& clip = t.clip;
  std::uint8_t* const base = t.base;
  if (y1 == y2) {  // a row (or a single point): one span
    if (y1 < clip.y_min || y1 > clip.y_max) return;
    const std::int32_t lo = max_long(min_long(x1, x2), clip.x_min);
    const std::int32_t hi = min_long(max_long(x1, x2), clip.x_max);
    if (lo <= hi) fill_span(base + y1 * SCREEN_WIDTH + lo, color, hi - lo + 1);
    return;
  }
  if (x1 == x2) {  // a column
    if (x1 < clip.x_min || x1 > clip.x_max) return;
    const std::int32_t lo = max_long(min_long(y1, y2), clip.y_min);
    const std::int32_t hi = min_long(max_long(y1, y2), clip.y_max);
    if (lo > hi) return;
    std::uint8_t* p = base + lo * SCREEN_WIDTH + x1;
    for (std::int32_t y = lo; y <= hi; ++y, p += SCREEN_WIDTH) *p = color;
    return;
  }
  const std::int32_t dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
  const bool x_major = dx > dy;
  // Walk along the major axis from the end with the smaller major coordinate,
  // so a line and its reverse cover the same pixels.
  std::int32_t a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
  std::int32_t a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
  if (a1 > a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const std::int32_t step = b2 > b1 ? 1 : -1;
  const std::int32_t major = a2 - a1, minor = std::abs(b2 - b1);
  std::int32_t d = 2 * minor - major;
  const std::int32_t step_both = 2 * (minor - major), step_major = 2 * minor;
  if (inside(clip, x1, y1) && inside(clip, x2, y2)) {
    // Both ends inside: so is every pixel between them, and the walk needs no tests.
    const std::ptrdiff_t major_stride = x_major ? 1 : SCREEN_WIDTH;
    const std::ptrdiff_t minor_stride = (x_major ? SCREEN_WIDTH : 1) * step;
    std::uint8_t* p = base + (x_major ? b1 * SCREEN_WIDTH + a1 : a1 * SCREEN_WIDTH + b1);
    *p = color;
    for (std::int32_t n = major; n > 0; --n) {
      if (d >= 0) {
        p += minor_stride;
        d += step_both;
      } else {
        d += step_major;
      }
      p += major_stride;
      *p = color;
    }
    return;
  }
  std::int32_t b = b1;
  auto plot = [&](std::int32_t a, std::int32_t bb) {
    const std::int32_t x = x_major ? a : bb, y = x_major ? bb : a;
    if (inside(clip, x, y)) base[y * SCREEN_WIDTH + x] = color;
  };
  plot(a1, b);
  for (std::int32_t a = a1 + 1; a <= a2; ++a) {
    if (d >= 0) {
      b += step;
      d += step_both;
    } else {
      d += step_major;
    }
    plot(a, b);
  }
}

}  // namespace gfx
