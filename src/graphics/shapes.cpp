/*
 * Draws into the frame buffer using the shared clip window: single pixels outside it are dropped,
 * rectangles are clamped to it, and lines go to the line module.
 */
#include "graphics/shapes.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/line.h"
#include "graphics/screen.h"
#include "trace/trace.h"

namespace gfx {

// The colour comes from the caller; the current colour is not used.
void put_pixel(std::int32_t x, std::int32_t y, std::uint8_t color) {
  if (inside(state().clip_window, x, y)) screen_base()[y * SCREEN_WIDTH + x] = color;
}

void fill_rect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // Emitted before the swap and clamp, so it records the caller's corners and the full 16-bit
  // colour.
  if (trace::tracing())
    trace::JsonLine("fill")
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
  const auto color = static_cast<std::uint8_t>(get_color() & 0xFF);
  // Both edges count: x 310 to 400 under the default clip becomes 310 to 319, 10 bytes per row.
  const auto count = static_cast<std::size_t>(x2 - x1 + 1);
  std::uint8_t* row = screen_base() + y1 * SCREEN_WIDTH + x1;
  for (std::int32_t y = y1; y <= y2; ++y, row += SCREEN_WIDTH) std::memset(row, color, count);
}

void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  draw_line_on(line_target(), x1, y1, x2, y2);
}

}  // namespace gfx
