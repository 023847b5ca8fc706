// PNG files of the tools through libpng: indexed pictures (the program's
// shots), read and written again enlarged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png_io {

// A picture of palette indices with its palette of 8-bit r, g, b triples.
struct Indexed {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;   // width * height
  std::vector<std::uint8_t> palette;  // 3 bytes per entry, at most 256 entries
};

// Reads an 8-bit indexed PNG; false with a message for anything else.
bool read_indexed(const std::string& path, Indexed& out, std::string& error);
bool write_indexed(const std::string& path, const Indexed& picture, std::string& error);

}  // namespace png_io
