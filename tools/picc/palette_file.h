// Reads the readable palette source (src/assets/palette.txt) so previews and
// tests see the pictures in the colours the program will show.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace picc {

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // 0..63, as the DAC takes them
};

using PaletteTable = std::array<Rgb6, 256>;

// Parses the palette source. On failure returns false and sets error to
// "file:line: error: message".
bool read_palette(const std::string& path, PaletteTable& out, std::string& error);

// Perceived brightness 0..1 of a 6-bit colour (Rec. 601 weights).
double luminance(const Rgb6& c);

}  // namespace picc
