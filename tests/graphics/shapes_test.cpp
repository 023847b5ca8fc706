#include "graphics/shapes.h"

#include "fixture.h"

namespace {

using Shapes = GraphicsTest;

struct LineCase {
  int x1, y1, x2, y2;
  PixelSet pixels;
};

TEST_F(Shapes, LinesPlotTheBresenhamPixelsInBothDirections) {
  const LineCase cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {5, 5, 5, 5, {{5, 5}}},
  };
  for (const auto& c : cases) {
    for (bool reversed : {false, true}) {
      start();
      gfx::set_color(9);
      if (reversed)
        gfx::draw_line(c.x2, c.y2, c.x1, c.y1);
      else
        gfx::draw_line(c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(lit(), c.pixels) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2
                                 << (reversed ? " reversed" : "");
      EXPECT_EQ(pixel(c.x1, c.y1), 9);
    }
  }
}

TEST_F(Shapes, LinesAreCutAtTheScreenEdgePixelByPixel) {
  gfx::draw_line(310, 100, 330, 100);
  PixelSet expected;
  for (int x = 310; x <= 319; ++x) expected.insert({x, 100});
  EXPECT_EQ(lit(), expected);
  gfx::draw_line(-5, -5, -1, -1);
  EXPECT_EQ(lit(), expected);
}

TEST_F(Shapes, FilledRectanglesTakeCornersInAnyOrderAndClampToTheScreen) {
  struct Case {
    int x1, y1, x2, y2;
    std::array<int, 4> box;
    std::size_t count;
  } const cases[] = {
      {180, 30, 20, 12, {20, 12, 180, 30}, 161 * 19},
      {20, 12, 180, 30, {20, 12, 180, 30}, 161 * 19},
      {300, 190, 400, 250, {300, 190, 319, 199}, 20 * 10},
      {-10, -10, -5, -5, {0, 0, 0, 0}, 1},
      {0, 0, 319, 199, {0, 0, 319, 199}, 64000},
  };
  for (const auto& c : cases) {
    start();
    gfx::set_color(0x1C4);  // only the low byte is a colour
    gfx::fill_rect(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(bounds(), c.box);
    EXPECT_EQ(lit().size(), c.count);
    EXPECT_EQ(pixel(c.box[0], c.box[1]), 0xC4);
  }
}

TEST_F(Shapes, PutPixelIgnoresPointsOutsideTheScreen) {
  gfx::put_pixel(-1, 0, 5);
  gfx::put_pixel(320, 0, 5);
  gfx::put_pixel(0, 200, 5);
  EXPECT_TRUE(lit().empty());
  gfx::put_pixel(319, 199, 5);
  EXPECT_EQ(pixel(319, 199), 5);
}

}  // namespace
