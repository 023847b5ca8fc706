/*
 * Keeps an RGB picture in memory and writes it as a PNG without compressing it, so no compression
 * library is needed. Drawing goes through a clipped pixel write; write_png then turns the rows
 * into a zlib stream of stored blocks, wraps that in checksummed chunks and writes the file in one
 * go.
 */
#include "png.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace imagec {

RgbCanvas::RgbCanvas(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
  fill(0, 0, w, h, r, g, b);
}

void RgbCanvas::put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Pixels outside the canvas are dropped, so fill() may be given a rectangle that hangs over an
  // edge.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)) * 3;
  rgb[at] = r;
  rgb[at + 1] = g;
  rgb[at + 2] = b;
}

void RgbCanvas::fill(int x, int y, int w, int h, std::uint8_t r, std::uint8_t g,
                     std::uint8_t b) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) put(xx, yy, r, g, b);
}

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  // The table for the reflected CRC-32 polynomial is built once, on the first call.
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

// The checksum covers the type and the data but not the length, so those two are joined first. The
// type must have at least four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_u32(out, crc32(body.data(), body.size()));
}

}  // namespace

bool write_png(const std::string& path, const RgbCanvas& canvas) {
  std::vector<std::uint8_t> raw;  // filter byte 0, then the row
  const auto row_bytes = static_cast<std::size_t>(canvas.width) * 3;
  for (int y = 0; y < canvas.height; ++y) {
    raw.push_back(0);
    auto from = canvas.rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row_bytes);
    raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(row_bytes));
  }

  std::vector<std::uint8_t> z{0x78, 0x01};
  // Adler-32 of the unpacked bytes, with both sums reduced at each step so that they stay below
  // 65521.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t pos = 0;
  // A stored block holds at most 65535 bytes, so 100000 bytes become blocks of 65535 and 34465.
  // The loop tests at the end because even empty data needs one final block.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    // Bit 0 marks the last block and the zero type bits mean stored. The length follows, low byte
    // first, and then its complement.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  put_u32(z, (b << 16) | a);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(canvas.width));
  put_u32(header, static_cast<std::uint32_t>(canvas.height));
  // Eight bits per channel, colour type 2 (RGB), and the standard compression and filter methods
  // without interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});

  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace imagec
