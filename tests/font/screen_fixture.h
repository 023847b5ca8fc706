// A fresh headless screen with the built-in font registered, for the tests
// that draw glyphs and texts through the real engine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "assets/main_font.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "support/testing.h"
#include "text/cp866.h"

class FontScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testkit::start_headless_for_tests();
    gfx::reset_graphics_state();
    gfx::reset_text_state();
    gfx::enter_graphics_mode();
    font = gfx::register_font(assets::MAIN_FONT_DATA);
    ASSERT_GT(font, 0);
    gfx::set_text_style(font, 0, 4);
  }
  void TearDown() override { gfx::reset_text_state(); }

  static std::string cp(const char* utf8) {
    std::string s;
    EXPECT_TRUE(cp866::from_utf8(utf8, s)) << utf8;
    return s;
  }
  static void clear() {
    gfx::set_color(0);
    gfx::fill_rect(0, 0, 319, 199);
  }
  static bool lit(int x, int y) { return gfx::screen_base()[y * 320 + x] != 0; }

  // Bounding box {x1, y1, x2, y2} of every lit pixel; x1 > x2 when none is lit.
  static std::array<int, 4> ink_bounds() {
    std::array<int, 4> b{320, 200, -1, -1};
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (lit(x, y))
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
  }

  std::int16_t font = 0;
};
