// The built-in stroked font, compiled from src/assets/font/glyphs.txt.
#pragma once

#include <cstdint>
#include <span>

namespace assets {
extern const std::span<const std::uint8_t> MAIN_FONT_DATA;
}
