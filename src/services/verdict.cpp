/*
 * Picks the banner by the judgement, then runs one shared ending for both cases; the keyboard is
 * emptied last, so that keys typed during the pause do not reach whatever reads it next.
 */
#include "services/verdict.h"

#include "assets/stored_images.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "services/digits.h"

namespace services {

void show_verdict(bool right, const VerdictPlace& place) {
  if (right)
    gfx::blit_image(static_cast<std::uint16_t>(place.x + 10), place.y, assets::RIGHT_BANNER,
                    gfx::COLOR_KEY_NONE);
  else
    gfx::blit_image(place.x, place.y, assets::WRONG_BANNER, gfx::COLOR_KEY_NONE);
  verdict_pause();
  gfx::set_color(VERDICT_AREA_COLOR);
  gfx::fill_rect(place.area_x1, place.area_y1, place.area_x2, place.area_y2);
  gfx::flush_keyboard();
}

}  // namespace services
