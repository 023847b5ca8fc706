// Full-screen background pictures from algo.res, six raw 64000-byte
// pictures, each followed on screen by the fixed palette.
#pragma once

#include "assets/screen_ids.h"

namespace services {

using assets::ScreenId;
constexpr const char* PICTURE_FILE = "algo.res";
constexpr int READ_SHORT = 100;  // exit code when the file ends inside the picture

// Shows picture screen_id with FIXED_PALETTE; on failure ends the program
// with its message and the I/O error code.
void load_screen(ScreenId screen_id);

}  // namespace services
