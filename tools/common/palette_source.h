// The readable palette source (src/assets/palette.txt), read by the palette
// compiler and by the picture previews alike:
//   N r g b                  one entry
//   ramp A B r g b  r g b    entries A..B, linear from the first colour to the second
// Every entry 0..255 must be defined exactly once; components are 0..63.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct PaletteSource {
  std::array<std::uint8_t, 768> rgb{};  // 6-bit r, g, b of entries 0..255
  std::vector<std::string> errors;      // "file:line: error: what"
  bool ok() const { return errors.empty(); }
};

PaletteSource read_palette_source(const std::string& path);

}  // namespace tools
