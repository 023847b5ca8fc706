#include "graphics/image.h"

#include <vector>

#include "fixture.h"
#include "graphics/shapes.h"
#include "platform/heap.h"

namespace {

using Images = GraphicsTest;
using Bytes = std::vector<std::uint8_t>;

Bytes make_image(int w, int h, std::uint8_t fill) {
  Bytes b{static_cast<std::uint8_t>((w - 1) & 0xFF), static_cast<std::uint8_t>((w - 1) >> 8),
          static_cast<std::uint8_t>((h - 1) & 0xFF), static_cast<std::uint8_t>((h - 1) >> 8)};
  b.resize(4 + static_cast<std::size_t>(w) * h, fill);
  return b;
}

// Pixel (x, y) of the image holds x + 10 * y, so positions can be checked.
Bytes numbered_image(int w, int h) {
  Bytes b = make_image(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b[4 + y * w + x] = static_cast<std::uint8_t>(1 + x + 10 * y);
  return b;
}

TEST_F(Images, OpaqueBlitsCoverExactlyTheirRectangleCutAtTheEdges) {
  struct Case {
    int x, y, w, h;
    std::array<int, 4> box;
  } const cases[] = {
      {76, 30, 170, 17, {76, 30, 245, 46}},
      {280, 0, 40, 5, {280, 0, 319, 4}},
      {300, 10, 40, 3, {300, 10, 319, 12}},
      {0, 190, 8, 17, {0, 190, 7, 199}},
  };
  for (const auto& c : cases) {
    start();
    const Bytes image = make_image(c.w, c.h, 7);
    gfx::blit_image(static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y), image,
                    gfx::COLOR_KEY_NONE);
    EXPECT_EQ(bounds(), c.box) << c.x << "," << c.y;
    const auto w = c.box[2] - c.box[0] + 1, h = c.box[3] - c.box[1] + 1;
    EXPECT_EQ(lit().size(), static_cast<std::size_t>(w * h));
  }
}

TEST_F(Images, KeysOfTwoHundredFiftySixAndMoreDrawEveryPixelEvenColourZero) {
  for (int key : {256, 711, 777}) {
    start();
    gfx::set_color(3);
    gfx::fill_rect(0, 0, 9, 9);
    gfx::blit_image(2, 2, make_image(3, 3, 0), static_cast<std::uint16_t>(key));
    for (int y = 2; y <= 4; ++y)
      for (int x = 2; x <= 4; ++x) EXPECT_EQ(pixel(x, y), 0) << key;
    EXPECT_EQ(pixel(5, 5), 3);
  }
}

TEST_F(Images, KeyedBlitsLeaveKeyPixelsAndDrawEveryOtherPixel) {
  gfx::set_color(4);
  gfx::fill_rect(0, 0, 20, 5);
  gfx::blit_image(0, 0, make_image(5, 2, 15), 15);
  EXPECT_EQ(lit().size(), 21u * 6u);
  EXPECT_EQ(pixel(0, 0), 4);

  Bytes row = make_image(3, 1, 15);
  row[4 + 2] = 7;  // 15, 15, 7: only the last column differs from the key
  gfx::blit_image(10, 3, row, 15);
  EXPECT_EQ(pixel(10, 3), 4);
  EXPECT_EQ(pixel(11, 3), 4);
  EXPECT_EQ(pixel(12, 3), 7);

  Bytes runs = numbered_image(6, 1);
  runs[4 + 2] = 99;
  gfx::blit_image(0, 5, runs, 99);  // two runs around one key pixel
  EXPECT_EQ(pixel(0, 5), 1);
  EXPECT_EQ(pixel(1, 5), 2);
  EXPECT_EQ(pixel(2, 5), 4);
  EXPECT_EQ(pixel(3, 5), 4);
  EXPECT_EQ(pixel(5, 5), 6);
}

TEST_F(Images, ImageSizeCountsTheHeaderAndEveryPixel) {
  EXPECT_EQ(gfx::image_size(10, 10, 10, 10), 5);
  EXPECT_EQ(gfx::image_size(0, 0, 319, 199), 64004);
  EXPECT_EQ(gfx::image_size(5, 0, 4, 0), 0);
  EXPECT_EQ(gfx::image_size(0, 5, 0, 4), 0);
  EXPECT_EQ(gfx::image_size(76, 30, 245, 46), 2894);
}

TEST_F(Images, ACapturedRectangleBlittedBackRestoresTheScreenExactly) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      gfx::screen_base()[y * 320 + x] = static_cast<std::uint8_t>(x * 7 + y);
  Bytes saved(gfx::screen_base(), gfx::screen_base() + 64000);
  Bytes buffer(gfx::image_size(30, 51, 55, 61));
  gfx::capture_image(30, 51, 55, 61, buffer);
  EXPECT_EQ(buffer[0], 25);
  EXPECT_EQ(buffer[2], 10);
  gfx::set_color(1);
  gfx::fill_rect(30, 51, 55, 61);
  gfx::blit_image(30, 51, buffer, gfx::COLOR_KEY_NONE);
  EXPECT_EQ(Bytes(gfx::screen_base(), gfx::screen_base() + 64000), saved);
}

TEST_F(Images, CaptureWithReversedCornersLeavesTheBufferUntouched) {
  Bytes buffer(16, 0xAB);
  gfx::capture_image(5, 0, 4, 0, buffer);
  gfx::capture_image(0, 5, 0, 4, buffer);
  EXPECT_EQ(buffer, Bytes(16, 0xAB));
}

TEST_F(Images, CaptureOutsideTheScreenKeepsTheBufferBytesThere) {
  gfx::set_color(6);
  gfx::fill_rect(0, 0, 319, 199);
  Bytes buffer(gfx::image_size(318, 198, 321, 199), 0xAB);
  gfx::capture_image(318, 198, 321, 199, buffer);
  const Bytes expected{3, 0, 1, 0, 6, 6, 0xAB, 0xAB, 6, 6, 0xAB, 0xAB};
  EXPECT_EQ(buffer, expected);
}

TEST_F(Images, CaptureCopiesNothingInTextMode) {
  gfx::set_color(6);
  gfx::fill_rect(0, 0, 9, 9);
  gfx::leave_graphics_mode();
  Bytes buffer(gfx::image_size(0, 0, 1, 0), 0xAB);
  gfx::capture_image(0, 0, 1, 0, buffer);
  EXPECT_EQ(buffer, (Bytes{1, 0, 0, 0, 0xAB, 0xAB}));
}

TEST_F(Images, PartBlitsDrawTheChosenColumnsAndRowsOpaque) {
  const Bytes image = numbered_image(8, 12);
  gfx::blit_image_part(100, 50, 0, 0, 1, 10, image);
  EXPECT_EQ(bounds(), (std::array<int, 4>{100, 50, 101, 60}));
  EXPECT_EQ(pixel(101, 60), 1 + 1 + 10 * 10);

  start();
  gfx::blit_image_part(0, 0, 6, 10, 20, 20, image);  // clamped to the image
  EXPECT_EQ(bounds(), (std::array<int, 4>{0, 0, 1, 1}));
  EXPECT_EQ(pixel(0, 0), 1 + 6 + 100);
}

TEST_F(Images, PartBlitsDrawNothingWithoutTheHeapForTheirCopy) {
  platform::set_heap_limit(platform::heap_in_use() + 10);
  gfx::blit_image_part(0, 0, 0, 0, 7, 11, numbered_image(8, 12));
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(platform::heap_max_avail(), 10u);
}

TEST_F(Images, AHeaderClaimingMoreThanTheDataDrawsOnlyTheRowsPresent) {
  Bytes image = make_image(4, 2, 9);
  image[2] = 200;  // claims 201 rows
  gfx::blit_image(0, 0, image, gfx::COLOR_KEY_NONE);
  EXPECT_EQ(bounds(), (std::array<int, 4>{0, 0, 3, 1}));
  gfx::blit_image(0, 5, Bytes{1, 0}, gfx::COLOR_KEY_NONE);  // no header at all
  EXPECT_EQ(lit().size(), 8u);
}

}  // namespace
