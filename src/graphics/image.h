// Images: two little-endian words width-1 and height-1, then the pixels row
// by row. Drawn with a colour key; a key of 256 or more draws every pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gfx {

constexpr std::uint16_t COLOR_KEY_NONE = 777;
constexpr int IMAGE_ROW_BUFFER = 321;

// An image carried by the program, with the name it has in the trace.
struct StoredImage {
  const char* name;
  std::span<const std::uint8_t> bytes;
  int width() const { return (bytes[0] | bytes[1] << 8) + 1; }
  int height() const { return (bytes[2] | bytes[3] << 8) + 1; }
};

// Every operation reads and writes only inside the given spans and the screen.
void blit_image(std::uint16_t x, std::uint16_t y, std::span<const std::uint8_t> image,
                std::uint16_t color_key);
void blit_image(std::uint16_t x, std::uint16_t y, const StoredImage& image,
                std::uint16_t color_key);  // traced
void blit_image_part(std::uint16_t x, std::uint16_t y, std::uint16_t x1, std::uint16_t y1,
                     std::uint16_t x2, std::uint16_t y2, std::span<const std::uint8_t> image);
void capture_image(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                   std::span<std::uint8_t> image);
std::uint16_t image_size(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

void copy_row_to_screen(std::int32_t x, std::int32_t y, const std::uint8_t* pixels,
                        std::int32_t count);
void copy_row_from_screen(std::int32_t x, std::int32_t y, std::uint8_t* pixels, std::int32_t count);

}  // namespace gfx
