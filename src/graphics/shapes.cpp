#include "graphics/shapes.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/screen.h"
#include "replay/trace.h"

namespace gfx {

void put_pixel(std::int32_t x, std::int32_t y, std::uint8_t color) {
  const ClipWindow& clip = state().clip_window;
  if (x < clip.x_min || x > clip.x_max || y < clip.y_min || y > clip.y_max) return;
  screen_base()[y * SCREEN_WIDTH + x] = color;
}

void fill_rect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (replay::tracing())
    replay::JsonLine("fill")
        .num("x1", x1)
        .num("y1", y1)
        .num("x2", x2)
        .num("y2", y2)
        .num("color", get_color())
        .emit();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clamped, not rejected: a rectangle wholly outside still colours the nearest edge.
  const ClipWindow& clip = state().clip_window;
  x1 = min_long(max_long(x1, clip.x_min), clip.x_max);
  x2 = min_long(max_long(x2, clip.x_min), clip.x_max);
  y1 = min_long(max_long(y1, clip.y_min), clip.y_max);
  y2 = min_long(max_long(y2, clip.y_min), clip.y_max);
  std::array<std::uint8_t, SCREEN_WIDTH> row;
  const auto count = static_cast<std::size_t>(x2 - x1 + 1);
  row.fill(static_cast<std::uint8_t>(get_color() & 0xFF));
  for (std::int32_t y = y1; y <= y2; ++y)
    std::memcpy(screen_base() + y * SCREEN_WIDTH + x1, row.data(), count);
}

void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const auto color = static_cast<std::uint8_t>(get_color() & 0xFF);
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
  std::int32_t b = b1;
  auto plot = [&](std::int32_t a, std::int32_t bb) {
    if (x_major)
      put_pixel(a, bb, color);
    else
      put_pixel(bb, a, color);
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
