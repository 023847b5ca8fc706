#include "graphics/image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "graphics/screen.h"
#include "platform/heap.h"
#include "trace/trace.h"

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

// The columns and rows (inclusive) of a width x rows block at (x, y) that lie
// inside the clip window.
struct Visible {
  std::int32_t col0 = 0, col1 = -1, row0 = 0, row1 = -1;
  bool empty() const { return col0 > col1 || row0 > row1; }
  bool all_columns(std::int32_t width) const { return col0 == 0 && col1 == width - 1; }
  std::size_t columns() const { return static_cast<std::size_t>(col1 - col0 + 1); }
};

Visible visible(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows) {
  const ClipWindow& clip = state().clip_window;
  return {std::max(0, clip.x_min - x), std::min(width - 1, clip.x_max - x),
          std::max(0, clip.y_min - y), std::min(rows - 1, clip.y_max - y)};
}

// Copies the visible part of a block of rows (stride bytes apart) to (x, y).
void rows_to_screen(std::int32_t x, std::int32_t y, const std::uint8_t* pixels, std::size_t stride,
                    const Visible& v) {
  if (v.empty()) return;
  std::uint8_t* dst = screen_base() + (y + v.row0) * SCREEN_WIDTH + x + v.col0;
  const std::uint8_t* src = pixels + v.row0 * stride + v.col0;
  const std::size_t rows = static_cast<std::size_t>(v.row1 - v.row0 + 1);
  // Whole rows of the screen on both sides lie one after another: one copy.
  if (v.columns() == SCREEN_WIDTH && stride == SCREEN_WIDTH)
    return static_cast<void>(std::memcpy(dst, src, rows * SCREEN_WIDTH));
  for (std::int32_t r = v.row0; r <= v.row1; ++r, dst += SCREEN_WIDTH, src += stride)
    std::memcpy(dst, src, v.columns());
}

// Copies the pixels of src that differ from key over dst.
void keyed_row(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, std::uint8_t key) {
  std::size_t i = 0;
#if defined(__GNUC__)
  // Sixteen pixels at a time: SSE2, NEON or wasm SIMD, whatever the target has.
  using Block = std::uint8_t __attribute__((vector_size(16)));
  Block keys;
  std::memset(&keys, key, sizeof keys);
  for (; i + sizeof(Block) <= n; i += sizeof(Block)) {
    Block s, d;
    std::memcpy(&s, src + i, sizeof s);
    std::memcpy(&d, dst + i, sizeof d);
    const auto keep = reinterpret_cast<Block>(s == keys);
    d = (d & keep) | (s & ~keep);
    std::memcpy(dst + i, &d, sizeof d);
  }
#endif
  for (; i < n; ++i)
    if (src[i] != key) dst[i] = src[i];
}

// memcpy for the runs of a keyed image; the short ones without the call:
// 16-byte blocks, the last one overlapping the one before.
inline void copy_run(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  const auto block = [&](std::size_t at, auto size) {
    std::uint8_t b[decltype(size)::value];
    std::memcpy(b, src + at, sizeof b);
    std::memcpy(dst + at, b, sizeof b);
  };
  using B16 = std::integral_constant<std::size_t, 16>;
  using B8 = std::integral_constant<std::size_t, 8>;
  using B4 = std::integral_constant<std::size_t, 4>;
  using B2 = std::integral_constant<std::size_t, 2>;
  if (n > 32) {  // the C library's wide copies win from here on
    std::memcpy(dst, src, n);
  } else if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) block(i, B16{});
    block(n - 16, B16{});
  } else if (n >= 8) {
    block(0, B8{});
    block(n - 8, B8{});
  } else if (n >= 4) {
    block(0, B4{});
    block(n - 4, B4{});
  } else if (n >= 2) {
    block(0, B2{});
    block(n - 2, B2{});
  } else if (n == 1) {
    *dst = *src;
  }
}

// The runs of pixels that differ from the key, row by row: a stored image
// never changes, so they are found on its first keyed blit and kept.
struct Run {
  std::uint32_t src, dst;  // offsets of the run's first pixel in the pixels and on the screen
  std::uint16_t start, length;
};

struct ImageRuns {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::uint16_t key = 0;
  int width = 0, rows = 0;
  std::vector<std::uint32_t> row_first;  // rows + 1 indexes into runs
  std::vector<Run> runs;
};

// The image must have a header.
const ImageRuns& runs_of(std::span<const std::uint8_t> image, std::uint16_t key) {
  static std::array<ImageRuns, 64> cache;
  const auto hash = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(image.data())) *
                    0x9E3779B97F4A7C15u;
  ImageRuns& e = cache[hash >> 58];
  if (e.data == image.data() && e.size == image.size() && e.key == key) return e;
  e.data = image.data();
  e.size = image.size();
  e.key = key;
  const Header h = read_header(image);
  const int width = e.width = h.width;
  const int rows = e.rows = rows_present(h, image.size());
  e.row_first.clear();
  e.runs.clear();
  // Columns beyond the row buffer never reach the screen.
  const int scanned = std::min(width, IMAGE_ROW_BUFFER);
  for (int r = 0; r < rows; ++r) {
    e.row_first.push_back(static_cast<std::uint32_t>(e.runs.size()));
    const std::uint8_t* src = image.data() + 4 + static_cast<std::size_t>(r) * width;
    for (int c = 0; c < scanned;) {
      while (c < scanned && src[c] == key) ++c;
      const int start = c;
      while (c < scanned && src[c] != key) ++c;
      if (c > start)
        e.runs.push_back({static_cast<std::uint32_t>(r * width + start),
                          static_cast<std::uint32_t>(r * SCREEN_WIDTH + start),
                          static_cast<std::uint16_t>(start),
                          static_cast<std::uint16_t>(c - start)});
    }
  }
  e.row_first.push_back(static_cast<std::uint32_t>(e.runs.size()));
  return e;
}

void blit_runs(std::int32_t x, std::int32_t y, std::span<const std::uint8_t> image,
               std::uint16_t key) {
  const ImageRuns& e = runs_of(image, key);
  const Visible v = visible(x, y, e.width, e.rows);
  if (v.empty()) return;
  const Run* run = e.runs.data() + e.row_first[v.row0];
  const Run* const end = e.runs.data() + e.row_first[v.row1 + 1];
  std::uint8_t* const dst = screen_base() + y * SCREEN_WIDTH + x;
  const std::uint8_t* const src = image.data() + 4;
  if (v.all_columns(e.width)) {  // one loop over the runs, nothing to cut
    for (; run != end; ++run) copy_run(dst + run->dst, src + run->src, run->length);
    return;
  }
  for (; run != end; ++run) {
    const std::int32_t c0 = std::max<std::int32_t>(run->start, v.col0);
    const std::int32_t c1 = std::min<std::int32_t>(run->start + run->length - 1, v.col1);
    if (c0 <= c1)
      copy_run(dst + run->dst + (c0 - run->start), src + run->src + (c0 - run->start),
               static_cast<std::size_t>(c1 - c0 + 1));
  }
}

}  // namespace

void copy_row_to_screen(std::int32_t x, std::int32_t y, const std::uint8_t* pixels,
                        std::int32_t count) {
  rows_to_screen(x, y, pixels, 0, visible(x, y, count, 1));
}

void copy_row_from_screen(std::int32_t x, std::int32_t y, std::uint8_t* pixels,
                          std::int32_t count) {
  if (!state().graphics_active) return;
  const Visible v = visible(x, y, count, 1);
  if (!v.empty())
    std::memcpy(pixels + v.col0, screen_base() + y * SCREEN_WIDTH + x + v.col0, v.columns());
}

void blit_image(std::uint16_t x, std::uint16_t y, std::span<const std::uint8_t> image,
                std::uint16_t color_key) {
  const Header h = read_header(image);
  if (!h.valid) return;
  const int rows = rows_present(h, image.size());
  const Visible v = visible(x, y, h.width, rows);
  if (color_key >= 256) return rows_to_screen(x, y, image.data() + 4, h.width, v);
  if (v.empty()) return;
  std::uint8_t* dst = screen_base() + (y + v.row0) * SCREEN_WIDTH + x + v.col0;
  const std::uint8_t* src = image.data() + 4 + v.row0 * h.width + v.col0;
  for (std::int32_t r = v.row0; r <= v.row1; ++r, dst += SCREEN_WIDTH, src += h.width)
    keyed_row(dst, src, v.columns(), static_cast<std::uint8_t>(color_key));
}

void blit_image(std::uint16_t x, std::uint16_t y, const StoredImage& image,
                std::uint16_t color_key) {
  if (trace::tracing())
    trace::JsonLine("image")
        .str("name", image.name)
        .num("x", x)
        .num("y", y)
        .num("key", color_key)
        .emit();
  if (color_key >= 256) return blit_image(x, y, image.bytes, color_key);
  if (image.bytes.size() >= 4) blit_runs(x, y, image.bytes, color_key);
}

void blit_image_part(std::uint16_t x, std::uint16_t y, std::uint16_t x1, std::uint16_t y1,
                     std::uint16_t x2, std::uint16_t y2, std::span<const std::uint8_t> image) {
  const Header h = read_header(image);
  if (!h.valid) return;
  const int rows = rows_present(h, image.size());
  const int cx2 = std::min<int>(x2, h.width - 1), cy2 = std::min<int>(y2, rows - 1);
  if (cx2 < x1 || cy2 < y1) return;
  const int w = cx2 - x1 + 1, hgt = cy2 - y1 + 1;
  // The part is copied straight to the screen, but like a copy of it the blit
  // needs the heap for one: without that it draws nothing.
  if (platform::heap_max_avail() < 4 + static_cast<std::size_t>(w) * hgt) return;
  rows_to_screen(x, y, image.data() + 4 + static_cast<std::size_t>(y1) * h.width + x1, h.width,
                 visible(x, y, w, hgt));
}

void capture_image(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                   std::span<std::uint8_t> image) {
  if (x2 < x1 || y2 < y1) return;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (image.size() < 4) return;
  write_header(image.data(), w - 1, h - 1);
  if (!state().graphics_active) return;
  // A buffer too small for the rectangle gets the rows that fit.
  const auto rows = static_cast<int>(std::min<std::size_t>(h, (image.size() - 4) / w));
  const Visible v = visible(x1, y1, w, rows);
  if (v.empty()) return;
  const std::uint8_t* src = screen_base() + (y1 + v.row0) * SCREEN_WIDTH + x1 + v.col0;
  std::uint8_t* dst = image.data() + 4 + static_cast<std::size_t>(v.row0) * w + v.col0;
  if (v.columns() == SCREEN_WIDTH && w == SCREEN_WIDTH)  // whole rows of the screen: one copy
    return static_cast<void>(
        std::memcpy(dst, src, static_cast<std::size_t>(v.row1 - v.row0 + 1) * SCREEN_WIDTH));
  for (std::int32_t r = v.row0; r <= v.row1; ++r, src += SCREEN_WIDTH, dst += w)
    std::memcpy(dst, src, v.columns());
}

std::uint16_t image_size(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (x1 > x2 || y1 > y2) return 0;
  const std::int64_t size = 4 + static_cast<std::int64_t>(x2 - x1 + 1) * (y2 - y1 + 1);
  return static_cast<std::uint16_t>(size & 0xFFFF);
}

}  // namespace gfx
