#include "rgb_png.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace tools {

RgbCanvas::RgbCanvas(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
  fill(0, 0, w, h, r, g, b);
}

void RgbCanvas::put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)) *
            3;
  rgb[at] = r;
  rgb[at + 1] = g;
  rgb[at + 2] = b;
}

void RgbCanvas::fill(int x, int y, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) put(xx, yy, r, g, b);
}

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_u32(out, crc32(body.data(), body.size()));
}

// Deflate with the fixed Huffman codes, matching only against the previous byte,
// the previous pixel and the previous row: enough for enlarged pixel art,
// which repeats both ways.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void bits(std::uint32_t value, int count) {  // least significant bit first
    for (int i = 0; i < count; ++i) bit((value >> i) & 1);
  }
  void code(std::uint32_t value, int count) {  // Huffman codes: most significant first
    for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  void flush() {
    if (used_ > 0) out_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void bit(std::uint32_t v) {
    current_ = static_cast<std::uint8_t>(current_ | (v << used_));
    if (++used_ == 8) flush();
  }
  std::vector<std::uint8_t>& out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

void literal_or_length(BitWriter& w, int v) {
  if (v < 144)
    w.code(static_cast<std::uint32_t>(0x30 + v), 8);
  else if (v < 256)
    w.code(static_cast<std::uint32_t>(0x190 + v - 144), 9);
  else if (v < 280)
    w.code(static_cast<std::uint32_t>(v - 256), 7);
  else
    w.code(static_cast<std::uint32_t>(0xC0 + v - 280), 8);
}

constexpr int LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void match(BitWriter& w, int length, int distance) {
  int i = 28;
  while (LENGTH_BASE[i] > length) --i;
  literal_or_length(w, 257 + i);
  w.bits(static_cast<std::uint32_t>(length - LENGTH_BASE[i]), LENGTH_EXTRA[i]);
  int d = 29;
  while (DISTANCE_BASE[d] > distance) --d;
  w.code(static_cast<std::uint32_t>(d), 5);
  w.bits(static_cast<std::uint32_t>(distance - DISTANCE_BASE[d]), DISTANCE_EXTRA[d]);
}

void deflate_fixed(const std::vector<std::uint8_t>& data, std::size_t pixel, std::size_t stride,
                   std::vector<std::uint8_t>& out) {
  BitWriter w(out);
  w.bits(1, 1);  // the only block
  w.bits(1, 2);  // fixed codes
  const std::size_t n = data.size();
  std::size_t i = 0;
  while (i < n) {
    int best = 0, best_distance = 0;
    for (std::size_t distance : {std::size_t{1}, pixel, stride}) {
      if (distance == 0 || distance > 32768 || distance > i) continue;
      int length = 0;
      while (length < 258 && i + static_cast<std::size_t>(length) < n &&
             data[i + static_cast<std::size_t>(length)] ==
                 data[i + static_cast<std::size_t>(length) - distance])
        ++length;
      if (length > best) {
        best = length;
        best_distance = static_cast<int>(distance);
      }
    }
    if (best >= 3) {
      match(w, best, best_distance);
      i += static_cast<std::size_t>(best);
    } else {
      literal_or_length(w, data[i]);
      ++i;
    }
  }
  literal_or_length(w, 256);
  w.flush();
}

}  // namespace

bool write_png(const std::string& path, const RgbCanvas& canvas) {
  return write_png(path, canvas.width, canvas.height, canvas.rgb);
}

namespace {

// channels: 3 (RGB, colour type 2) or 4 (RGBA, colour type 6); empty when
// the pixels are too few.
std::vector<std::uint8_t> encode_pixels(int width, int height,
                                        const std::vector<std::uint8_t>& pixels, int channels) {
  std::vector<std::uint8_t> raw;  // filter byte 0, then the row
  const auto row_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  if (pixels.size() < row_bytes * static_cast<std::size_t>(height)) return {};
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    auto from =
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row_bytes);
    raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(row_bytes));
  }

  std::vector<std::uint8_t> z{0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  deflate_fixed(raw, static_cast<std::size_t>(channels), row_bytes + 1, z);
  put_u32(z, (b << 16) | a);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

bool write_pixels(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& pixels, int channels) {
  const std::vector<std::uint8_t> png = encode_pixels(width, height, pixels, channels);
  if (png.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool write_png(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& rgb) {
  return write_pixels(path, width, height, rgb, 3);
}

bool write_rgba_png(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba) {
  return write_pixels(path, width, height, rgba, 4);
}

std::vector<std::uint8_t> rgba_png(int width, int height, const std::vector<std::uint8_t>& rgba) {
  return encode_pixels(width, height, rgba, 4);
}

}  // namespace tools
