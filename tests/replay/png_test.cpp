// The shot writer, read back byte by byte.
#include "replay/png.h"

#include <gtest/gtest.h>

#include <string_view>

namespace replay {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::uint32_t be32(const std::vector<std::uint8_t>& v, std::size_t at) {
  return std::uint32_t{v[at]} << 24 | std::uint32_t{v[at + 1]} << 16 |
         std::uint32_t{v[at + 2]} << 8 | v[at + 3];
}

TEST(Png, ChecksumsMatchTheirKnownValues) {
  EXPECT_EQ(crc32(bytes_of("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(bytes_of("IEND")), 0xAE426082u);
  EXPECT_EQ(adler32(bytes_of("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(adler32({}), 1u);
}

TEST(Png, PaletteValuesScaleFromSixBits) {
  for (int v = 0; v < 64; ++v)
    EXPECT_EQ(dac_to_8bit(static_cast<std::uint8_t>(v)), (v * 255 + 31) / 63) << v;
  EXPECT_EQ(dac_to_8bit(1), 4);
  EXPECT_EQ(dac_to_8bit(42), 170);
  EXPECT_EQ(dac_to_8bit(21), 85);
}

// Walks the chunks of an encoded screen and checks each of them.
TEST(Png, AScreenReadsBackAsItsBytesAndPalette) {
  std::vector<std::uint8_t> pixels(320 * 200);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  std::array<std::uint8_t, 768> dac{};
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  const std::vector<std::uint8_t> png = encode_indexed_png(320, 200, pixels, dac);

  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<std::string> types;
  std::vector<std::uint8_t> idat, plte, ihdr;
  for (std::size_t at = 8; at < png.size();) {
    ASSERT_LE(at + 12, png.size());
    const std::uint32_t len = be32(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const auto data = std::span(png).subspan(at + 8, len);
    EXPECT_EQ(be32(png, at + 8 + len), crc32(std::span(png).subspan(at + 4, 4 + len))) << type;
    types.push_back(type);
    auto& into = type == "IDAT" ? idat : type == "PLTE" ? plte : ihdr;
    if (type != "IEND") into.assign(data.begin(), data.end());
    at += 12 + len;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  EXPECT_EQ(ihdr, (std::vector<std::uint8_t>{0, 0, 1, 64, 0, 0, 0, 200, 8, 3, 0, 0, 0}));
  ASSERT_EQ(plte.size(), 768u);
  for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(plte[i], (i % 64 * 255 + 31) / 63) << i;

  // zlib header, stored blocks of at most 65535 bytes, Adler-32 of the rows.
  ASSERT_GE(idat.size(), 6u);
  EXPECT_EQ((idat[0] * 256 + idat[1]) % 31, 0);
  EXPECT_EQ(idat[0] & 0x0F, 8);
  std::vector<std::uint8_t> raw;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    ASSERT_LE(at + 5, idat.size());
    last = idat[at] & 1;
    EXPECT_EQ(idat[at] >> 1, 0) << "stored block";
    const std::size_t len = idat[at + 1] | idat[at + 2] << 8;
    EXPECT_EQ(len ^ 0xFFFF, static_cast<std::size_t>(idat[at + 3] | idat[at + 4] << 8));
    raw.insert(raw.end(), idat.begin() + static_cast<std::ptrdiff_t>(at + 5),
               idat.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
    at += 5 + len;
  }
  ASSERT_EQ(at + 4, idat.size());
  EXPECT_EQ(be32(idat, at), adler32(raw));
  ASSERT_EQ(raw.size(), 200u * 321);
  for (std::size_t y = 0; y < 200; ++y) {
    ASSERT_EQ(raw[y * 321], 0) << "filter None on row " << y;
    ASSERT_TRUE(std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(y * 320),
                           pixels.begin() + static_cast<std::ptrdiff_t>(y * 320 + 320),
                           raw.begin() + static_cast<std::ptrdiff_t>(y * 321 + 1)))
        << "row " << y;
  }
}

}  // namespace
}  // namespace replay
