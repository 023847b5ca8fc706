// The desktop icons and the enlarged shots: sizes, sharpness, transparency.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/png_io/png_io.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a directory named after it, emptied first so that output left by an earlier run
// can't satisfy a check. Call it only from a running test, because current_test_info() is null
// outside one.
fs::path fresh_dir() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(DIST_TOOLS_TMP) / test->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The result is the raw status of std::system, so the tests compare it with zero only and don't
// read a particular exit code from it.
int run(const std::string& command) { return std::system((command + " 2>&1").c_str()); }

struct Rgba {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
};

// Any PNG as 8-bit RGBA, through libpng's simplified reader.
bool read_rgba(const fs::path& path, Rgba& out) {
  png_image image{};
  // libpng wants the struct zeroed and the version set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set between the two read calls, the format makes libpng convert palette, grey or RGB input. It
  // must also come before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

// Rows lie one after another without padding: in a 16 pixel wide image (2, 1) starts at byte (1 *
// 16 + 2) * 4 = 72. Index 3 of the result is alpha.
const std::uint8_t* pixel(const Rgba& p, int x, int y) {
  return &p.pixels[static_cast<std::size_t>((y * p.width + x) * 4)];
}

TEST(Icons, EverySizeIsSharpWithTransparentCornersAndTheLargeOnesRepeatThe64PixelIcon) {
  const fs::path dir = fresh_dir();
  const std::string assets = ASSETS_DIR;
  std::string command = std::string(ICONC_BINARY) + " --palette " + assets + "/palette.txt --out " +
                        dir.string() + " --name test --sizes 16,32,48,64,128,256";
  // The directory is listed in no fixed order, so the expected icons must not depend on the order
  // of the images.
  for (const auto& entry : fs::directory_iterator(assets + "/images"))
    if (entry.path().extension() == ".img") command += " " + entry.path().string();
  ASSERT_EQ(run(command), 0);

  Rgba base;
  ASSERT_TRUE(read_rgba(dir / "64x64/apps/test.png", base));
  for (int n : {16, 32, 48, 64, 128, 256}) {
    Rgba icon;
    ASSERT_TRUE(
        read_rgba(dir / (std::to_string(n) + "x" + std::to_string(n)) / "apps/test.png", icon))
        << n;
    EXPECT_EQ(icon.width, n);
    EXPECT_EQ(icon.height, n);
    EXPECT_EQ(pixel(icon, 0, 0)[3], 0) << n << ": the tile's rounded corner shows through";
    EXPECT_EQ(pixel(icon, n / 2, n / 2)[3], 255) << n << ": the middle is opaque";
    // Sharp: every pixel is drawn or left out, none is blended with its neighbours.
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const int alpha = pixel(icon, x, y)[3];
        ASSERT_TRUE(alpha == 0 || alpha == 255) << n << " at " << x << "," << y;
      }
    // 16, 32 and 48 are not whole multiples of 64, so they end here with the checks above.
    if (n < 64) continue;
    // k is 1, 2 or 4. At 256 the pixel (255, 9) must equal (63, 2) of the 64 pixel icon, alpha
    // included.
    const int k = n / 64;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(pixel(icon, x, y)[c], pixel(base, x / k, y / k)[c])
              << n << " at " << x << "," << y;
  }
}

TEST(Enlarge, EveryPixelBecomesABlockOfFiveByDefaultSixAndThePaletteStays) {
  const fs::path dir = fresh_dir();
  png_io::Indexed shot;
  shot.width = 3;
  shot.height = 2;
  // Six different indices, so a block that lands in the wrong place or is mirrored can't pass
  // unnoticed.
  shot.pixels = {0, 1, 2, 3, 4, 5};
  for (int i = 0; i < 256; ++i)
    shot.palette.insert(shot.palette.end(), {static_cast<std::uint8_t>(i), 7, 9});
  std::string error;
  ASSERT_TRUE(png_io::write_indexed((dir / "tiny.png").string(), shot, error)) << error;

  // An empty option string tests the built-in factors, the other case shows that each direction
  // has its own.
  struct Case {
    const char* options;
    int across, down;
  } const cases[] = {{"", 5, 6}, {"--across 2 --down 3", 2, 3}};
  for (const auto& c : cases) {
    // One output directory per case (out5, out2), so the second can't read the picture of the
    // first.
    const fs::path out = dir / (std::string("out") + std::to_string(c.across));
    ASSERT_EQ(run(std::string(ENLARGE_BINARY) + " " + c.options + " " +
                  (dir / "tiny.png").string() + " " + out.string()),
              0);
    png_io::Indexed big;
    ASSERT_TRUE(png_io::read_indexed((out / "tiny.png").string(), big, error)) << error;
    EXPECT_EQ(big.width, 3 * c.across);
    EXPECT_EQ(big.height, 2 * c.down);
    EXPECT_EQ(big.palette, shot.palette);
    // Indices are compared, not colours. By default the picture is 15 by 12, and (14, 11) maps to
    // 11 / 6 * 3 + 14 / 5 = 5, the last source pixel.
    for (int y = 0; y < big.height; ++y)
      for (int x = 0; x < big.width; ++x)
        ASSERT_EQ(big.pixels[static_cast<std::size_t>(y * big.width + x)],
                  shot.pixels[static_cast<std::size_t>(y / c.down * 3 + x / c.across)])
            << c.options << " at " << x << "," << y;
  }
  // An input that can't be opened must show in the exit status.
  EXPECT_NE(run(std::string(ENLARGE_BINARY) + " " + (dir / "missing.png").string() + " " +
                (dir / "x").string()),
            0);
}

}  // namespace
