// PNG files the tests read and write, through libpng: the program's shots
// (320 x 200, one palette index per pixel) and RGB pictures for people.
#pragma once

#include <filesystem>
#include <vector>

namespace testing_support {

inline constexpr int SHOT_WIDTH = 320;
inline constexpr int SHOT_HEIGHT = 200;

// A shot decoded: 64000 palette indices and 256 red, green, blue bytes.
struct Shot {
  std::vector<unsigned char> pixels, palette;
  int at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * SHOT_WIDTH + x)); }
  bool operator==(const Shot&) const = default;
};

// False unless the file is a 320 x 200 palette PNG. A shorter palette is
// padded with black, as unloaded colour registers are.
bool read_shot_png(const std::filesystem::path& png, Shot& shot);
// At the best compression, so that stored shots stay small.
bool write_shot_png(const std::filesystem::path& png, const Shot& shot);
// rgb: width * height * 3 bytes, row by row.
bool write_rgb_png(const std::filesystem::path& png, int width, int height,
                   const std::vector<unsigned char>& rgb);

}  // namespace testing_support
