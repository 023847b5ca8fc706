#include "graphics/image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/screen.h"
#include "platform/heap.h"
#include "replay/trace.h"

namespace gfx {

namespace {

struct Header {
  int width = 0, height = 0;
  bool valid = false;
};

Header read_header(std::span<const std::uint8_t> image) {
  if (image.size() < 4) return {};
  return {(image[0] | image[1] << 8) + 1, (image[2] | image[3] << 8) + 1, true};
}

// Rows a header claims but the data does not hold are not drawn.
int rows_present(const Header& h, std::size_t bytes) {
  const std::size_t pixels = bytes - 4;
  return static_cast<int>(std::min<std::size_t>(h.height, pixels / h.width));
}

void write_header(std::uint8_t* out, int width_minus_1, int height_minus_1) {
  out[0] = static_cast<std::uint8_t>(width_minus_1 & 0xFF);
  out[1] = static_cast<std::uint8_t>(width_minus_1 >> 8);
  out[2] = static_cast<std::uint8_t>(height_minus_1 & 0xFF);
  out[3] = static_cast<std::uint8_t>(height_minus_1 >> 8);
}

}  // namespace

namespace {

// The part of a row of count pixels from (x, y) that lies inside the clip
// window: where it starts on the screen, how many pixels it skips, how many remain.
struct ClippedRow {
  std::int32_t x = 0, skip = 0, count = 0;
};

ClippedRow clip_row(std::int32_t x, std::int32_t y, std::int32_t count) {
  const ClipWindow& clip = state().clip_window;
  if (count <= 0 || x > clip.x_max || x + count < clip.x_min || y < clip.y_min || y > clip.y_max)
    return {};
  ClippedRow row{x, 0, count};
  if (x < clip.x_min) {
    row.skip = clip.x_min - x;
    row.x = clip.x_min;
    row.count -= row.skip;
  }
  if (row.x + row.count - 1 > clip.x_max) row.count = clip.x_max - row.x + 1;
  if (row.count < 0) row.count = 0;
  return row;
}

}  // namespace

void copy_row_to_screen(std::int32_t x, std::int32_t y, const std::uint8_t* pixels,
                        std::int32_t count) {
  const ClippedRow row = clip_row(x, y, count);
  if (row.count > 0)
    std::memcpy(screen_base() + y * SCREEN_WIDTH + row.x, pixels + row.skip,
                static_cast<std::size_t>(row.count));
}

void copy_row_from_screen(std::int32_t x, std::int32_t y, std::uint8_t* pixels,
                          std::int32_t count) {
  if (!state().graphics_active) return;
  const ClippedRow row = clip_row(x, y, count);
  if (row.count > 0)
    std::memcpy(pixels + row.skip, screen_base() + y * SCREEN_WIDTH + row.x,
                static_cast<std::size_t>(row.count));
}

void blit_image(std::uint16_t x, std::uint16_t y, std::span<const std::uint8_t> image,
                std::uint16_t color_key) {
  const Header h = read_header(image);
  if (!h.valid) return;
  const int rows = rows_present(h, image.size());
  // Pixels beyond the row buffer would never reach the screen anyway.
  const int width = std::min(h.width, IMAGE_ROW_BUFFER);
  std::array<std::uint8_t, IMAGE_ROW_BUFFER> row{};
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* src = image.data() + 4 + static_cast<std::size_t>(r) * h.width;
    if (color_key >= 256) {
      std::memcpy(row.data(), src, static_cast<std::size_t>(width));
      copy_row_to_screen(x, y + r, row.data(), width);
      continue;
    }
    int run = 0, start = 0;
    for (int c = 0; c < width; ++c) {
      if (src[c] == color_key) {
        if (run > 0) copy_row_to_screen(x + start, y + r, row.data(), run);
        run = 0;
        continue;
      }
      if (run == 0) start = c;
      row[static_cast<std::size_t>(run++)] = src[c];
    }
    if (run > 0) copy_row_to_screen(x + start, y + r, row.data(), run);
  }
}

void blit_image(std::uint16_t x, std::uint16_t y, const StoredImage& image,
                std::uint16_t color_key) {
  if (replay::tracing())
    replay::JsonLine("image")
        .str("name", image.name)
        .num("x", x)
        .num("y", y)
        .num("key", color_key)
        .emit();
  blit_image(x, y, image.bytes, color_key);
}

void blit_image_part(std::uint16_t x, std::uint16_t y, std::uint16_t x1, std::uint16_t y1,
                     std::uint16_t x2, std::uint16_t y2, std::span<const std::uint8_t> image) {
  const std::uint16_t size = image_size(x1, y1, x2, y2);
  if (size == 0 || platform::heap_max_avail() < size) return;
  const Header h = read_header(image);
  if (!h.valid) return;
  const int rows = rows_present(h, image.size());
  const int cx1 = x1, cy1 = y1;
  const int cx2 = std::min<int>(x2, h.width - 1), cy2 = std::min<int>(y2, rows - 1);
  if (cx2 < cx1 || cy2 < cy1) return;
  auto* part = static_cast<std::uint8_t*>(platform::heap_get(size));
  if (part == nullptr) return;
  const int w = cx2 - cx1 + 1, hgt = cy2 - cy1 + 1;
  write_header(part, w - 1, hgt - 1);
  for (int r = 0; r < hgt; ++r)
    std::memcpy(part + 4 + r * w, image.data() + 4 + (cy1 + r) * h.width + cx1,
                static_cast<std::size_t>(w));
  blit_image(x, y, std::span<const std::uint8_t>(part, 4 + static_cast<std::size_t>(w) * hgt),
             COLOR_KEY_NONE);
  platform::heap_release(part, size);
}

void capture_image(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                   std::span<std::uint8_t> image) {
  if (x2 < x1 || y2 < y1) return;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (image.size() < 4) return;
  write_header(image.data(), w - 1, h - 1);
  // A buffer too small for the rectangle gets the rows that fit.
  const std::size_t rows = std::min<std::size_t>(h, (image.size() - 4) / w);
  for (std::size_t r = 0; r < rows; ++r)
    copy_row_from_screen(x1, static_cast<std::int32_t>(y1 + r), image.data() + 4 + r * w, w);
}

std::uint16_t image_size(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (x1 > x2 || y1 > y2) return 0;
  const std::int64_t size = 4 + static_cast<std::int64_t>(x2 - x1 + 1) * (y2 - y1 + 1);
  return static_cast<std::uint16_t>(size & 0xFFFF);
}

}  // namespace gfx
