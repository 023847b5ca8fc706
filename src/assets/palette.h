// The one palette every picture is drawn for (from src/assets/palette.txt).
#pragma once

#include "graphics/screen.h"

namespace assets {
extern const gfx::Palette FIXED_PALETTE;
}
