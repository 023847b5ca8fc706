/*
 * Draws on an RGB canvas in memory and turns rows of pixels into the bytes of a PNG. The public
 * writers all lead to encode_pixels, which prepares and compresses the rows and wraps them in
 * chunks; those that make a file go through write_pixels. Empty bytes stand for failure along the
 * whole path.
 */
#include "rgb_png.h"

#include <zlib.h>

#include <fstream>

namespace tools {

RgbCanvas::RgbCanvas(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
  fill(0, 0, w, h, r, g, b);
}

void RgbCanvas::put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Points off the canvas are dropped, so fill can take rectangles that hang over an edge.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Three bytes a pixel, rows top first: on a canvas 10 wide, x 2 and y 1 give (10 + 2) * 3 = 36.
  // The sum is done in size_t so that large canvases do not overflow int.
  auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)) *
            3;
  rgb[at] = r;
  rgb[at + 1] = g;
  rgb[at + 2] = b;
}

void RgbCanvas::fill(int x, int y, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // A width or height of zero or less draws nothing.
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) put(xx, yy, r, g, b);
}

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // PNG numbers have the high byte first: 320 is written 00 00 01 40.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, while the checksum at the end covers type and data but not
  // the length; type_at marks where it starts.
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, static_cast<std::uint32_t>(
                   ::crc32(0, out.data() + type_at, static_cast<uInt>(out.size() - type_at))));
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
  // Must come before the copying, which would otherwise read past the end of pixels. Surplus bytes
  // are ignored.
  if (pixels.size() < row_bytes * static_cast<std::size_t>(height)) return {};
  for (int y = 0; y < height; ++y) {
    // Each PNG row starts with its filter type; 0 means the bytes are stored unchanged.
    raw.push_back(0);
    auto from =
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row_bytes);
    raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(row_bytes));
  }

  // The best level: these are made once, at build time.
  uLongf packed = ::compressBound(static_cast<uLong>(raw.size()));
  // compressBound gives the worst case, so a single call has room enough. compress2 then puts the
  // real length into packed, and the resize below cuts off the unused tail.
  std::vector<std::uint8_t> z(packed);
  if (::compress2(z.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return {};
  z.resize(packed);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  // Eight bits per channel, then the colour type; the zeros choose the standard compression and
  // filter methods and no interlacing.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  // The format wants IHDR first and IEND last.
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

bool write_pixels(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& pixels, int channels) {
  const std::vector<std::uint8_t> png = encode_pixels(width, height, pixels, channels);
  // Checked before the file is opened, so failed encoding does not empty an existing one.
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
