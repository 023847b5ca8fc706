// A minimal PNG writer for previews: 8-bit RGB, zlib stored blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picc {

// rgb holds width * height * 3 bytes, rows top first.
bool write_png(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& rgb);

}  // namespace picc
