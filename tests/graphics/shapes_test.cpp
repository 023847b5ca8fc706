/*
 * Checks lines, filled rectangles and single pixels by collecting the lit pixels and comparing
 * them with exact sets, boxes or counts. Tests that set no colour draw in the starting white.
 * Under a clip window, lines are compared with their own unclipped drawing, so the two runs must
 * differ only in the window.
 */
#include "graphics/shapes.h"

#include "fixture.h"

namespace {

using Shapes = GraphicsTest;

// End points and the pixels expected; the clip window cases leave the set empty and work it out by
// drawing.
struct LineCase {
  int x1, y1, x2, y2;
  PixelSet pixels;
};

// Halfway points must resolve alike from both ends: (0, 0)-(4, 2) crosses x = 1 at y = 0.5 and
// takes row 1 either way.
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
  // The second line lies wholly outside and adds no pixel.
  EXPECT_EQ(lit(), expected);
}

// Corners are clamped one by one, not dropped, so a rectangle wholly off the top left shrinks to
// pixel (0, 0). The first case covers 180 - 20 + 1 = 161 columns and 30 - 12 + 1 = 19 rows.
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
  // Without a check on x, offset 320 would land on pixel (0, 1), which lit() would show.
  gfx::put_pixel(320, 0, 5);
  gfx::put_pixel(0, 200, 5);
  EXPECT_TRUE(lit().empty());
  gfx::put_pixel(319, 199, 5);
  EXPECT_EQ(pixel(319, 199), 5);
}

// A line cut by a clip window is the whole line less the pixels outside the
// window: the fast walks (rows, columns, both ends inside) must agree with it.
TEST_F(Shapes, LinesUnderAClipWindowAreTheWholeLineCutToIt) {
  const gfx::ClipWindow clip{50, 40, 120, 90};
  const LineCase cases[] = {
      {30, 60, 140, 60, {}}, {60, 60, 49, 60, {}},   {121, 70, 200, 70, {}},  {70, 20, 70, 100, {}},
      {50, 95, 50, 10, {}},  {30, 20, 140, 110, {}}, {55, 45, 115, 85, {}},   {60, 10, 80, 130, {}},
      {140, 41, 30, 89, {}}, {119, 39, 121, 41, {}}, {100, 60, 140, 100, {}}, {80, 50, 10, 85, {}},
      {60, 80, 75, 160, {}}, {10, 60, 49, 60, {}},   {50, 40, 50, 40, {}},
  };
  for (const auto& c : cases) {
    start();
    gfx::draw_line(c.x1, c.y1, c.x2, c.y2);
    PixelSet cut;
    // The end points all lie on the screen, so this first drawing is the complete line. For (119,
    // 39)-(121, 41) only (120, 40), a corner of the window, remains.
    for (auto [x, y] : lit())
      if (x >= clip.x_min && x <= clip.x_max && y >= clip.y_min && y <= clip.y_max)
        cut.insert({x, y});
    start();
    gfx::state().clip_window = clip;
    gfx::draw_line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(), cut) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST_F(Shapes, RowsAndColumnsCoverEveryPixelBetweenTheirEnds) {
  gfx::set_color(5);
  gfx::draw_line(317, 3, 2, 3);
  gfx::draw_line(4, 199, 4, 6);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(pixel(x, 3), x >= 2 && x <= 317 ? 5 : 0) << x;
  // Starts below row 3, where pixel (4, 3) belongs to the horizontal line.
  for (int y = 4; y < 200; ++y) EXPECT_EQ(pixel(4, y), y >= 6 ? 5 : 0) << y;
  // 317 - 2 + 1 = 316 and 199 - 6 + 1 = 194; the lines share no pixel.
  EXPECT_EQ(lit().size(), 316u + 194u);
}

TEST_F(Shapes, FilledRectanglesStayInsideTheClipWindow) {
  gfx::state().clip_window = {10, 20, 30, 25};
  gfx::set_color(6);
  gfx::fill_rect(0, 22, 319, 199);
  EXPECT_EQ(bounds(), (std::array<int, 4>{10, 22, 30, 25}));
  // Columns 10 to 30 and rows 22 to 25 remain: the window sets three edges, the rectangle its top.
  EXPECT_EQ(lit().size(), 21u * 4u);
}

}  // namespace
