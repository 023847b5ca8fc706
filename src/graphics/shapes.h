// Pixels, filled rectangles and lines in the current colour, clipped.
#pragma once

#include <cstdint>

namespace gfx {

void put_pixel(std::int32_t x, std::int32_t y, std::uint8_t color);
void fill_rect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);  // traced
void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

}  // namespace gfx
