/*
 * Encodes a screen of palette indices as a PNG in memory and writes it to a regular file. Chunks
 * are built in place: begin_chunk leaves a blank length field and returns its position, and
 * end_chunk fills it in once the data has been appended. write_shot runs the encoder first and
 * opens the file only if that gave a picture.
 */
#include "replay/png.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/system/system.h"

namespace replay {
namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void set32(std::uint8_t* at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

// Ends the chunk whose length field starts at length_at: fills in its length
// and appends the CRC of its type and data.
void end_chunk(std::vector<std::uint8_t>& out, std::size_t length_at) {
  const std::size_t type_at = length_at + 4;
  // The chunk must be the last thing in out, since its end is taken from the size. For IHDR, 17
  // bytes follow the length field: the CRC covers all of them, the length counts the 13 after the
  // type.
  set32(out.data() + length_at, static_cast<std::uint32_t>(out.size() - type_at - 4));
  put32(out, static_cast<std::uint32_t>(
                 ::crc32(0, out.data() + type_at, static_cast<uInt>(out.size() - type_at))));
}

std::size_t begin_chunk(std::vector<std::uint8_t>& out, std::string_view type) {
  const std::size_t length_at = out.size();
  put32(out, 0);
  out.insert(out.end(), type.begin(), type.end());
  return length_at;
}

void chunk(std::vector<std::uint8_t>& out, std::string_view type,
           std::span<const std::uint8_t> data) {
  const std::size_t at = begin_chunk(out, type);
  out.insert(out.end(), data.begin(), data.end());
  end_chunk(out, at);
}

}  // namespace

// pixels must hold width * height bytes, row by row; the size is not checked here.
std::vector<std::uint8_t> encode_indexed_png(int width, int height,
                                             std::span<const std::uint8_t> pixels,
                                             std::span<const std::uint8_t, 768> dac6) {
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  // PNG puts a filter byte before each row: a 4 by 2 picture takes 10 bytes, with the second
  // filter byte at 5.
  std::vector<std::uint8_t> raw((w + 1) * h);
  for (std::size_t y = 0; y < h; ++y) {
    raw[y * (w + 1)] = 0;  // filter type None
    std::memcpy(raw.data() + y * (w + 1) + 1, pixels.data() + y * w, w);
  }
  const uLong bound = ::compressBound(static_cast<uLong>(raw.size()));

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // IHDR takes 25 bytes (13 of data and 12 of framing), PLTE 780, and the framing of IDAT and IEND
  // 12 each.
  png.reserve(png.size() + 25 + 780 + 12 + bound + 12);
  const std::size_t ihdr = begin_chunk(png, "IHDR");
  put32(png, static_cast<std::uint32_t>(width));
  put32(png, static_cast<std::uint32_t>(height));
  png.insert(png.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed, deflate, no filter, no interlace
  end_chunk(png, ihdr);

  std::array<std::uint8_t, 768> plte{};
  for (std::size_t i = 0; i < plte.size(); ++i) plte[i] = dac_to_8bit(dac6[i] & 0x3F);
  chunk(png, "PLTE", plte);

  // The fastest level: a shot must not slow the run, and screens of flat
  // colour shrink well even so.
  const std::size_t idat = begin_chunk(png, "IDAT");
  const std::size_t data_at = png.size();
  // Makes room for the worst case so that zlib can pack straight into the file image. The surplus
  // must be cut off before end_chunk, which measures the data by the size.
  png.resize(data_at + bound);
  uLongf packed = bound;
  if (::compress2(png.data() + data_at, &packed, raw.data(), static_cast<uLong>(raw.size()), 1) !=
      Z_OK)
    return {};
  png.resize(data_at + packed);
  end_chunk(png, idat);
  chunk(png, "IEND", {});
  return png;
}

bool write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  namespace os = platform::system;
  // Without waiting: a FIFO in the file's place is refused, not waited on.
  const int fd = os::open_file(os::utf8_of(path), os::Open::write);
  if (fd < 0) return false;
  os::Kind kind{};
  std::uint64_t size = 0;
  int err = os::file_kind(fd, kind, size);
  // The file is emptied only once it is known to be a regular one.
  if (err == 0) err = kind == os::Kind::regular ? os::truncate_file(fd, 0) : EINVAL;
  if (err != 0) {
    (void)os::close_file(fd);
    // Set after closing, because the close may change errno.
    errno = err;
    return false;
  }
  // From here f owns the descriptor; if fdopen fails, it still has to be closed by hand.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(::fdopen(fd, "wb"), std::fclose);
  if (!f) {
    (void)os::close_file(fd);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too. It
  // comes first in the expression so that the file is closed even after a short write.
  return std::fclose(f.release()) == 0 && written;
}

bool write_shot(const std::filesystem::path& path, const platform::Screen& screen) {
  const auto png = encode_indexed_png(platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT,
                                      screen.pixels, screen.dac);
  if (png.empty()) {
    errno = ENOMEM;
    return false;
  }
  return write_file(path, png);
}

}  // namespace replay
