// The banner for a judged answer and what follows it, the same in every
// exercise: banner, pause, the area painted over, the keyboard emptied.
#pragma once

#include <cstdint>

#include "services/error_count.h"

namespace services {

// Where a verdict is shown. The wrong banner's left edge is at x, the right
// one 10 pixels further in, as it is narrower; both have their top at y. The
// area (both corners included) holds colour VERDICT_AREA_COLOR on the picture
// and is painted with it after the pause.
struct VerdictPlace {
  std::uint16_t x, y;
  std::int16_t area_x1, area_y1, area_x2, area_y2;
};
constexpr std::uint16_t VERDICT_AREA_COLOR = 112;

// The banner, verdict_pause, the area painted over and the keyboard emptied
// of whatever was typed meanwhile, the key that ended the pause included.
void show_verdict(bool right, const VerdictPlace& place);

// The same, and a wrong answer counts one error.
template <typename Bits>
void show_verdict(bool right, const VerdictPlace& place, ErrorCount<Bits>& errors) {
  if (!right) errors.add_one();
  show_verdict(right, place);
}

}  // namespace services
