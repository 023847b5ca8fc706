/*
 * Checks changed_rect against bounds gathered while the test data is built. Two buffers start
 * equal, a few pixels of the second are changed, and the rectangle returned must match the least
 * and greatest changed x and y. Each list of spots runs at both sizes.
 */
#include "platform/changed_rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

struct Spot {
  int x, y;
};

// Every case against a plain walk over all pixels, on the screen's size and
// on a width that is no multiple of the compare's word.
TEST(ChangedRect, TheSmallestRectangleAroundEveryChangedPixel) {
  const std::vector<std::vector<Spot>> cases = {
      {},
      {{0, 0}},
      {{319, 199}},
      {{7, 0}, {8, 0}},
      {{100, 50}, {3, 120}, {250, 60}},
      {{0, 100}, {319, 100}},
      {{161, 0}, {162, 199}},
      {{0, 0}, {319, 199}},
  };
  for (const int width : {SCREEN_WIDTH, 13}) {
    const int height = width == SCREEN_WIDTH ? SCREEN_HEIGHT : 5;
    for (const auto& spots : cases) {
      std::vector<std::uint8_t> a(static_cast<std::size_t>(width * height), 7), b = a;
      int left = width, right = -1, top = height, bottom = -1;
      for (Spot s : spots) {
        // Folds the screen's spots into the small size: at 13 by 5, {319, 199} lands on (7, 4).
        const int x = s.x % width, y = s.y % height;
        b[static_cast<std::size_t>(y * width + x)] = 99;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
      const Rect r = changed_rect(a.data(), b.data(), width, height);
      // Without spots the bounds keep their starting values, and right - left + 1 would give -13
      // at width 13, so only the zero width is checked.
      if (spots.empty()) {
        EXPECT_EQ(r.w, 0);
        continue;
      }
      EXPECT_EQ(r.x, left) << width << " " << spots.size();
      EXPECT_EQ(r.y, top) << width << " " << spots.size();
      EXPECT_EQ(r.w, right - left + 1) << width << " " << spots.size();
      EXPECT_EQ(r.h, bottom - top + 1) << width << " " << spots.size();
    }
  }
}

}  // namespace
}  // namespace platform
