/*
 * Checks how images are drawn to the screen, cut at its edges and at the clip window, and captured
 * back from it. An image is a byte vector: width - 1 and height - 1 as two 16-bit numbers, low
 * byte first, then one byte per pixel, row by row. The first tests look at single pixels and
 * bounding boxes, while those on CLIP_CASES compare the whole screen with expected_screen, a plain
 * pixel-by-pixel model. Loops that draw several cases call start() again, so that no pixels or
 * clip window carry over from the case before.
 */
#include "graphics/image.h"

#include <algorithm>
#include <vector>

#include "fixture.h"
#include "graphics/shapes.h"
#include "platform/heap.h"

namespace {

using Images = GraphicsTest;
using Bytes = std::vector<std::uint8_t>;

// A width of 320 is stored as 319, the bytes 0x3F and 0x01. The resize adds fill only behind these
// four bytes, so the header stays as written.
Bytes make_image(int w, int h, std::uint8_t fill) {
  Bytes b{static_cast<std::uint8_t>((w - 1) & 0xFF), static_cast<std::uint8_t>((w - 1) >> 8),
          static_cast<std::uint8_t>((h - 1) & 0xFF), static_cast<std::uint8_t>((h - 1) >> 8)};
  b.resize(4 + static_cast<std::size_t>(w) * h, fill);
  return b;
}

// Pixel (x, y) of the image holds x + 10 * y, so positions can be checked.
Bytes numbered_image(int w, int h) {
  // The stored value is 1 + x + 10 * y, so the first pixel is 1 and shows on a screen of 0. Column
  // 1 of row 10 holds 102. In large images the value wraps at 256, and some pixels are 0.
  Bytes b = make_image(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b[4 + y * w + x] = static_cast<std::uint8_t>(1 + x + 10 * y);
  return b;
}

TEST_F(Images, OpaqueBlitsCoverExactlyTheirRectangleCutAtTheEdges) {
  // The box is what must remain after the cut. An image 40 wide at column 280 ends exactly at 319
  // and stays whole; at column 300 it would reach 339 and loses 20 columns. One 17 high at row 190
  // keeps 10 rows.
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
    // The box alone would also fit an image with holes; the number of lit pixels shows that it is
    // filled.
    EXPECT_EQ(lit().size(), static_cast<std::size_t>(w * h));
  }
}

TEST_F(Images, KeysOfTwoHundredFiftySixAndMoreDrawEveryPixelEvenColourZero) {
  // Cut to a byte, 256 would be 0 and match every pixel of this image, so nothing would be drawn.
  // The key has to be compared in its full width.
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
  // Every pixel of this image is the key, so the filled rectangle of 21 x 6 must come through
  // unchanged.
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
  // Column 2 holds the key and keeps the background's 4. The 4 in column 3 is the image's own
  // pixel, 1 + 3, which happens to be the background's colour.
  EXPECT_EQ(pixel(0, 5), 1);
  EXPECT_EQ(pixel(1, 5), 2);
  EXPECT_EQ(pixel(2, 5), 4);
  EXPECT_EQ(pixel(3, 5), 4);
  EXPECT_EQ(pixel(5, 5), 6);
}

TEST_F(Images, ImageSizeCountsTheHeaderAndEveryPixel) {
  // Corners are inclusive, so equal corners mean one pixel: 4 + 1 = 5. The last case is 170 x 17
  // pixels, 2890 + 4. A right or bottom corner before its partner gives 0, without even the
  // header.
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
  // The header holds the differences of the corners, 55 - 30 and 61 - 51, one less than the 26
  // columns and 11 rows captured.
  EXPECT_EQ(buffer[0], 25);
  EXPECT_EQ(buffer[2], 10);
  gfx::set_color(1);
  gfx::fill_rect(30, 51, 55, 61);
  gfx::blit_image(30, 51, buffer, gfx::COLOR_KEY_NONE);
  EXPECT_EQ(Bytes(gfx::screen_base(), gfx::screen_base() + 64000), saved);
}

// Whole rows of the screen go in one copy: each row must still land in its place.
TEST_F(Images, WholeRowsRoundTripAndAWiderCaptureKeepsItsOwnRows) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      gfx::screen_base()[y * 320 + x] = static_cast<std::uint8_t>(x * 7 + y);
  Bytes saved(gfx::screen_base(), gfx::screen_base() + 64000);
  Bytes rows(gfx::image_size(0, 10, 319, 29));
  gfx::capture_image(0, 10, 319, 29, rows);
  // The screen is cleared first, so what is found in rows 10 to 29 can only come from the blit,
  // and the other rows must stay 0.
  gfx::clear_screen();
  gfx::blit_image(0, 10, rows, gfx::COLOR_KEY_NONE);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; x += 53)
      EXPECT_EQ(gfx::screen_base()[y * 320 + x], y >= 10 && y < 30 ? saved[y * 320 + x] : 0)
          << x << "," << y;

  std::copy(saved.begin(), saved.end(), gfx::screen_base());
  // Rows of 400 pixels, of which the screen has 320. The buffer keeps its full row length: the
  // second row starts 400 bytes after the first, and the 80 bytes between them keep their 0xAB.
  Bytes wide(4 + 400 * 2, 0xAB);
  gfx::capture_image(0, 5, 399, 6, wide);
  for (int y = 0; y < 2; ++y) {
    EXPECT_TRUE(std::equal(wide.begin() + 4 + y * 400, wide.begin() + 4 + y * 400 + 320,
                           saved.begin() + (5 + y) * 320))
        << y;
    EXPECT_EQ(wide[4 + y * 400 + 320], 0xAB) << "beyond the screen: " << y;
  }
}

TEST_F(Images, CaptureWithReversedCornersLeavesTheBufferUntouched) {
  // Not even the header may be written, so the whole buffer is compared.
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
  // The header describes the 4 x 2 rectangle asked for, not the part on the screen. Columns 318
  // and 319 hold the 6, and the bytes for columns 320 and 321 are left alone.
  const Bytes expected{3, 0, 1, 0, 6, 6, 0xAB, 0xAB, 6, 6, 0xAB, 0xAB};
  EXPECT_EQ(buffer, expected);
}

TEST_F(Images, CaptureCopiesNothingInTextMode) {
  gfx::set_color(6);
  gfx::fill_rect(0, 0, 9, 9);
  gfx::leave_graphics_mode();
  Bytes buffer(gfx::image_size(0, 0, 1, 0), 0xAB);
  gfx::capture_image(0, 0, 1, 0, buffer);
  // The header is still written, for 2 x 1 pixels; only the pixel bytes stay as they were.
  EXPECT_EQ(buffer, (Bytes{1, 0, 0, 0, 0xAB, 0xAB}));
}

TEST_F(Images, PartBlitsDrawTheChosenColumnsAndRowsOpaque) {
  const Bytes image = numbered_image(8, 12);
  gfx::blit_image_part(100, 50, 0, 0, 1, 10, image);
  EXPECT_EQ(bounds(), (std::array<int, 4>{100, 50, 101, 60}));
  EXPECT_EQ(pixel(101, 60), 1 + 1 + 10 * 10);

  start();
  // Columns 6 to 20 and rows 10 to 20 are asked for, but the image ends at column 7 and row 11,
  // which leaves 2 x 2 pixels.
  gfx::blit_image_part(0, 0, 6, 10, 20, 20, image);  // clamped to the image
  EXPECT_EQ(bounds(), (std::array<int, 4>{0, 0, 1, 1}));
  EXPECT_EQ(pixel(0, 0), 1 + 6 + 100);
}

TEST_F(Images, PartBlitsDrawNothingWithoutTheHeapForTheirCopy) {
  // The part is all 8 x 12 pixels, so a copy of it cannot fit in the 10 bytes left. Those 10 bytes
  // must still be free afterwards.
  platform::set_heap_limit(platform::heap_in_use() + 10);
  gfx::blit_image_part(0, 0, 0, 0, 7, 11, numbered_image(8, 12));
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(platform::heap_max_avail(), 10u);
}

TEST_F(Images, AHeaderClaimingMoreThanTheDataDrawsOnlyTheRowsPresent) {
  Bytes image = make_image(4, 2, 9);
  image[2] = 200;  // claims 201 rows
  // Only two rows of data follow the header, so the blit must stop at the end of the data rather
  // than trust the height. The second image is shorter than a header and adds nothing to the 8
  // pixels already lit.
  gfx::blit_image(0, 0, image, gfx::COLOR_KEY_NONE);
  EXPECT_EQ(bounds(), (std::array<int, 4>{0, 0, 3, 1}));
  gfx::blit_image(0, 5, Bytes{1, 0}, gfx::COLOR_KEY_NONE);  // no header at all
  EXPECT_EQ(lit().size(), 8u);
}

// An image whose pixels are all distinct from the background (4) and, with
// key 99, the key at both ends of every row and in a run across the middle.
Bytes keyed_image(int w, int h) {
  Bytes b = make_image(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For a width of 37 the run covers columns 13 to 18 of the even rows. Odd rows have the key
      // only at their ends, and an image one pixel wide is nothing but key. The other pixels lie
      // between 100 and 249, clear of both 99 and 4.
      const bool key = x == 0 || x == w - 1 || (x > w / 3 && x < w / 2 + 1 && y % 2 == 0);
      b[4 + y * w + x] = key ? 99 : static_cast<std::uint8_t>(100 + (x + 3 * y) % 150);
    }
  return b;
}

// What a blit at (x, y) must leave: every pixel inside the clip window that is
// not the key, over a background of colour 4.
Bytes expected_screen(const Bytes& image, int x, int y, int key, const gfx::ClipWindow& clip) {
  // key is an int so that 256 can stand for no key at all: no byte equals it, and each pixel
  // inside the window is drawn.
  Bytes screen(64000, 4);
  const int w = (image[0] | image[1] << 8) + 1, h = (image[2] | image[3] << 8) + 1;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int sx = x + c, sy = y + r;
      const std::uint8_t p = image[4 + r * w + c];
      if (sx >= clip.x_min && sx <= clip.x_max && sy >= clip.y_min && sy <= clip.y_max && p != key)
        screen[sy * 320 + sx] = p;
    }
  return screen;
}

// An image's place and size with the clip window it is drawn through; the window's corners are
// inclusive. An image 37 wide at column 40 ends at 76, so a window starting at column 100 must
// show none of it.
struct ClipCase {
  int x, y, w, h;
  gfx::ClipWindow clip;
};

// Widths around the 16-pixel blocks, and clip windows cutting each edge.
constexpr ClipCase CLIP_CASES[] = {
    {10, 10, 1, 3, {0, 0, 319, 199}},     {10, 10, 15, 3, {0, 0, 319, 199}},
    {10, 10, 16, 3, {0, 0, 319, 199}},    {10, 10, 17, 4, {0, 0, 319, 199}},
    {10, 10, 33, 5, {0, 0, 319, 199}},    {287, 195, 33, 5, {0, 0, 319, 199}},
    {290, 190, 33, 12, {0, 0, 319, 199}}, {40, 30, 37, 9, {50, 0, 319, 199}},
    {40, 30, 37, 9, {0, 0, 60, 199}},     {40, 30, 37, 9, {0, 33, 319, 199}},
    {40, 30, 37, 9, {0, 0, 319, 35}},     {40, 30, 37, 9, {41, 31, 75, 37}},
    {40, 30, 37, 9, {57, 30, 57, 38}},    {40, 30, 37, 9, {100, 0, 319, 199}},
    {40, 30, 37, 9, {0, 40, 319, 199}},   {40, 30, 37, 9, {52, 32, 53, 32}},
};

TEST_F(Images, KeyedBlitsDrawEveryPixelButTheKeyInsideTheClipWindow) {
  for (const ClipCase& c : CLIP_CASES) {
    const Bytes image = keyed_image(c.w, c.h);
    const gfx::StoredImage stored{"test", image};
    // The same picture is drawn once from a StoredImage and once from plain bytes. These are two
    // overloads of blit_image, and both must agree with the model.
    for (bool kept_runs : {false, true}) {
      start();
      gfx::set_color(4);
      gfx::fill_rect(0, 0, 319, 199);
      // Set only after the fill, because expected_screen has the background over the whole screen,
      // outside the window too.
      gfx::state().clip_window = c.clip;
      const auto x = static_cast<std::uint16_t>(c.x), y = static_cast<std::uint16_t>(c.y);
      if (kept_runs)
        gfx::blit_image(x, y, stored, 99);
      else
        gfx::blit_image(x, y, image, 99);
      EXPECT_EQ(Bytes(gfx::screen_base(), gfx::screen_base() + 64000),
                expected_screen(image, c.x, c.y, 99, c.clip))
          << c.w << "x" << c.h << " at " << c.x << "," << c.y << " clip " << c.clip.x_min << ","
          << c.clip.y_min << "-" << c.clip.x_max << "," << c.clip.y_max
          << (kept_runs ? " stored" : " bytes");
    }
  }
}

TEST_F(Images, OpaqueBlitsAndPartsAreCutAtEachEdgeOfTheClipWindow) {
  for (const ClipCase& c : CLIP_CASES) {
    const Bytes image = keyed_image(c.w, c.h);
    for (bool part : {false, true}) {
      start();
      gfx::set_color(4);
      gfx::fill_rect(0, 0, 319, 199);
      gfx::state().clip_window = c.clip;
      const auto x = static_cast<std::uint16_t>(c.x), y = static_cast<std::uint16_t>(c.y);
      if (part)  // the whole image as its own part, corners beyond it clamped
        gfx::blit_image_part(x, y, 0, 0, 400, 300, image);
      else
        gfx::blit_image(x, y, image, gfx::COLOR_KEY_NONE);
      EXPECT_EQ(Bytes(gfx::screen_base(), gfx::screen_base() + 64000),
                expected_screen(image, c.x, c.y, 256, c.clip))
          << c.w << "x" << c.h << " at " << c.x << "," << c.y << (part ? " part" : "");
    }
  }
}

TEST_F(Images, CapturesTakeOnlyWhatTheClipWindowShows) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      gfx::screen_base()[y * 320 + x] = static_cast<std::uint8_t>(x * 7 + y);
  for (const ClipCase& c : CLIP_CASES) {
    // The screen is not redrawn between the cases, as capturing does not change it; only the
    // window is new each time.
    gfx::state().clip_window = c.clip;
    Bytes buffer(4 + static_cast<std::size_t>(c.w) * c.h, 0xAB);
    gfx::capture_image(static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y),
                       static_cast<std::uint16_t>(c.x + c.w - 1),
                       static_cast<std::uint16_t>(c.y + c.h - 1), buffer);
    for (int r = 0; r < c.h; ++r)
      for (int col = 0; col < c.w; ++col) {
        const int sx = c.x + col, sy = c.y + r;
        const bool shown =
            sx >= c.clip.x_min && sx <= c.clip.x_max && sy >= c.clip.y_min && sy <= c.clip.y_max;
        // pixel is asked only for places the window shows. Some cases reach past column 319 or row
        // 199, where there is no screen byte to read.
        ASSERT_EQ(buffer[4 + r * c.w + col], shown ? pixel(sx, sy) : 0xAB)
            << c.w << "x" << c.h << " at " << c.x << "," << c.y << ": " << col << "," << r;
      }
  }
}

TEST_F(Images, AStoredImageBlittedWithAnotherKeyUsesThatKey) {
  Bytes image = make_image(4, 1, 7);
  image[4 + 1] = 8;
  const gfx::StoredImage stored{"test", image};
  // The row is 7, 8, 7, 7. Key 7 lets only the 8 through, and key 8 then lets through the rest, so
  // nothing worked out for the first key may be used for the second.
  gfx::blit_image(0, 0, stored, 7);
  EXPECT_EQ(Bytes(gfx::screen_base(), gfx::screen_base() + 4), (Bytes{0, 8, 0, 0}));
  gfx::blit_image(0, 1, stored, 8);
  EXPECT_EQ(Bytes(gfx::screen_base() + 320, gfx::screen_base() + 324), (Bytes{7, 0, 7, 7}));
}

// 255 x 255 and the corners (0,0)-(255,255): the size of the unclamped
// rectangle wraps to 4 in 16 bits, the clamped part is 255 x 255.
TEST_F(Images, APartWhoseUnclampedSizeWrapsCopiesTheClampedRectangle) {
  const Bytes image = numbered_image(255, 255);
  // Confirms what the test is built on: 256 x 256 + 4 is 65540, which leaves 4 in 16 bits.
  ASSERT_EQ(gfx::image_size(0, 0, 255, 255), 4);
  const std::size_t heap_before = platform::heap_in_use();
  gfx::blit_image_part(10, 0, 0, 0, 255, 255, image);
  // The width is the image's 255 columns, 10 to 264. The height is cut by the screen, which ends
  // at row 199.
  EXPECT_EQ(bounds(), (std::array<int, 4>{10, 0, 264, 199}));
  EXPECT_EQ(pixel(10, 0), image[4]);
  EXPECT_EQ(pixel(264, 199), image[4 + 199 * 255 + 254]);
  // Whatever the blit took from the heap for its copy must have been given back.
  EXPECT_EQ(platform::heap_in_use(), heap_before);
}

}  // namespace
