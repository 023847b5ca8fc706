// The shot writer, read back chunk by chunk.
#include "replay/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string_view>

namespace replay {
namespace {

// Reads a big-endian number, the order PNG uses: 0, 0, 1, 64 gives 256 + 64 = 320. Each byte is
// widened before its shift, since a high byte moved up by 24 would not fit a signed int. The
// caller sees to it that four bytes are there.
std::uint32_t be32(const std::vector<std::uint8_t>& v, std::size_t at) {
  return std::uint32_t{v[at]} << 24 | std::uint32_t{v[at + 1]} << 16 |
         std::uint32_t{v[at + 2]} << 8 | v[at + 3];
}

TEST(Png, PaletteValuesScaleFromSixBits) {
  for (int v = 0; v < 64; ++v)
    EXPECT_EQ(dac_to_8bit(static_cast<std::uint8_t>(v)), (v * 255 + 31) / 63) << v;
  // Fixed values beside the formula, which adds 31 to round to nearest: for 1, (255 + 31) / 63 =
  // 4.
  EXPECT_EQ(dac_to_8bit(1), 4);
  EXPECT_EQ(dac_to_8bit(42), 170);
  EXPECT_EQ(dac_to_8bit(21), 85);
}

// Walks the chunks of an encoded screen and checks each of them.
TEST(Png, AScreenReadsBackAsItsBytesAndPalette) {
  std::vector<std::uint8_t> pixels(320 * 200);
  // The i / 320 term makes each row start with a different value; without it the pattern would
  // repeat every four rows and a misplaced row could pass.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  std::array<std::uint8_t, 768> dac{};
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  const std::vector<std::uint8_t> png = encode_indexed_png(320, 200, pixels, dac);

  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<std::string> types;
  std::vector<std::uint8_t> idat, plte, ihdr;
  // Starts behind the 8 signature bytes. A chunk is length, type, data and checksum, so it takes
  // 12 bytes besides its data.
  for (std::size_t at = 8; at < png.size();) {
    ASSERT_LE(at + 12, png.size());
    const std::uint32_t len = be32(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const auto data = std::span(png).subspan(at + 8, len);
    // The checksum covers the type and the data but not the length, hence the start at at + 4.
    EXPECT_EQ(be32(png, at + 8 + len), crc32(0, png.data() + at + 4, 4 + len)) << type;
    types.push_back(type);
    auto& into = type == "IDAT" ? idat : type == "PLTE" ? plte : ihdr;
    // IEND is left out because it would fall through to ihdr and empty it.
    if (type != "IEND") into.assign(data.begin(), data.end());
    at += 12 + len;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  // Width 320, height 200, 8 bits a pixel, colour type 3 for a palette, then the default
  // compression and filter methods and no interlacing.
  EXPECT_EQ(ihdr, (std::vector<std::uint8_t>{0, 0, 1, 64, 0, 0, 0, 200, 8, 3, 0, 0, 0}));
  ASSERT_EQ(plte.size(), 768u);
  for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(plte[i], (i % 64 * 255 + 31) / 63) << i;

  // One zlib stream of the rows, each behind its filter byte.
  std::vector<std::uint8_t> raw(200 * 321 + 1);
  // The buffer has one byte to spare, so a stream that is too long is noticed. uncompress puts the
  // true size in raw_size.
  uLongf raw_size = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &raw_size, idat.data(), idat.size()), Z_OK);
  raw.resize(raw_size);
  ASSERT_EQ(raw.size(), 200u * 321);
  for (std::size_t y = 0; y < 200; ++y) {
    ASSERT_EQ(raw[y * 321], 0) << "filter None on row " << y;
    ASSERT_TRUE(std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(y * 320),
                           pixels.begin() + static_cast<std::ptrdiff_t>(y * 320 + 320),
                           raw.begin() + static_cast<std::ptrdiff_t>(y * 321 + 1)))
        << "row " << y;
  }
}

TEST(Png, AScreenOfFlatColourIsDeflated) {
  std::vector<std::uint8_t> pixels(320 * 200, 3);
  for (std::size_t x = 0; x < 320; ++x) pixels[100 * 320 + x] = 9;
  const std::array<std::uint8_t, 768> dac{};
  const std::vector<std::uint8_t> png = encode_indexed_png(320, 200, pixels, dac);
  // The palette's 768 bytes are not deflated, so the 64200 bytes of rows must shrink to about
  // 1200.
  EXPECT_LT(png.size(), 2000u);  // the rows and palette alone are 65 kB
}

}  // namespace
}  // namespace replay
