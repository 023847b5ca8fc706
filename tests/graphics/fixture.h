// A fresh headless machine and a fresh graphics library for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "graphics/font.h"
#include "graphics/screen.h"
#include "support/testing.h"

using PixelSet = std::set<std::pair<int, int>>;

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  static void start(const platform::testkit::TestMachine& machine = {}) {
    platform::testkit::start_headless_for_tests(machine);
    gfx::reset_graphics_state();
    gfx::reset_text_state();
    gfx::enter_graphics_mode();
  }
  static std::uint8_t pixel(int x, int y) { return gfx::screen_base()[y * 320 + x]; }
  // Every pixel that differs from 0.
  static PixelSet lit() {
    PixelSet set;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (pixel(x, y) != 0) set.insert({x, y});
    return set;
  }
  // The bounding box of the lit pixels: {x1, y1, x2, y2}.
  static std::array<int, 4> bounds() {
    std::array<int, 4> b{320, 200, -1, -1};
    for (auto [x, y] : lit()) {
      b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
      b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
    }
    return b;
  }
};
