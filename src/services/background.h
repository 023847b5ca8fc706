// Full-screen background pictures from algo.res, six raw 64000-byte
// pictures, each followed on screen by the fixed palette.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "assets/screen_ids.h"

namespace services {

using assets::ScreenId;
constexpr const char* PICTURE_FILE = "algo.res";
constexpr int READ_SHORT = 100;  // exit code when the file ends inside the picture

// Shows picture screen_id with FIXED_PALETTE; on failure ends the program
// with its message and the I/O error code.
void load_screen(ScreenId screen_id);

// An exercise's heading over its picture: lines of the main font centred
// across the screen, in one colour and vertical alignment.
struct HeadingLine {
  std::int16_t y;
  std::string_view cp866;
};
void draw_heading(std::uint16_t color, std::uint8_t vertical_align,
                  std::initializer_list<HeadingLine> heading);

}  // namespace services
