/*
 * Registers the built-in font; until init_main_font runs, main_font is 0.
 */
#include "services/main_font.h"

#include "assets/main_font.h"
#include "graphics/font.h"

namespace services {

std::int16_t main_font = 0;

void init_main_font() { main_font = gfx::register_font(assets::MAIN_FONT_DATA); }

}  // namespace services
