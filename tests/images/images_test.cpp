/*
 * Holds the stored images, and the lookup of glyphs by character, to fixed expectations about
 * names, sizes, colours and readability. Most checks go through pixel, which gives the palette
 * index at a position. The shape tests compare those indices directly, while the legibility tests
 * first turn them into luminance through FIXED_PALETTE, so a change to the palette can fail them
 * although no image has changed. The tests keep no changing state between them and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "assets/palette.h"
#include "assets/stored_images.h"

namespace {

using assets::StoredImage;

int pixel(const StoredImage& image, int x, int y) {
  // The first four bytes are the size header; the pixels follow row by row, one byte each. In a 17
  // pixel wide image, x 2 on row 1 is byte 4 + 17 + 2 = 23. There is no range check, so callers
  // must keep x and y inside the image.
  return image.bytes[4 + static_cast<std::size_t>(y * image.width() + x)];
}

// The size an image must have, written out by hand so that it does not depend on the header being
// tested.
struct Sized {
  const StoredImage* image;
  const char* name;
  int width, height;
};

// The table is built on the first call and then shared. A new stored image has to be added here to
// get its size, name and header checked.
const std::vector<Sized>& all_images() {
  static const std::vector<Sized> table = {
      {&assets::MENU_BAR_NORMAL, "MENU_BAR_NORMAL", 170, 17},
      {&assets::MENU_BAR_SELECTED, "MENU_BAR_SELECTED", 170, 17},
      {&assets::GRADE_PANEL, "GRADE_PANEL", 132, 72},
      {&assets::RIGHT_BANNER, "RIGHT_BANNER", 69, 17},
      {&assets::WRONG_BANNER, "WRONG_BANNER", 90, 17},
      {assets::digit_glyph('0'), "DIGIT_GLYPHS[0]", 11, 12},
      {assets::digit_glyph('1'), "DIGIT_GLYPHS[1]", 5, 12},
      {assets::digit_glyph('2'), "DIGIT_GLYPHS[2]", 7, 12},
      {assets::digit_glyph('3'), "DIGIT_GLYPHS[3]", 8, 12},
      {assets::digit_glyph('4'), "DIGIT_GLYPHS[4]", 9, 12},
      {assets::digit_glyph('5'), "DIGIT_GLYPHS[5]", 7, 13},
      {assets::digit_glyph('6'), "DIGIT_GLYPHS[6]", 8, 12},
      {assets::digit_glyph('7'), "DIGIT_GLYPHS[7]", 8, 12},
      {assets::digit_glyph('8'), "DIGIT_GLYPHS[8]", 8, 12},
      {assets::digit_glyph('9'), "DIGIT_GLYPHS[9]", 8, 12},
      {assets::digit_glyph('+'), "DIGIT_GLYPHS[+]", 8, 12},
      {assets::digit_glyph('-'), "DIGIT_GLYPHS[-]", 8, 12},
      {assets::digit_glyph('*'), "DIGIT_GLYPHS[*]", 10, 12},
      {assets::digit_glyph('/'), "DIGIT_GLYPHS[/]", 6, 12},
      {assets::digit_glyph('='), "DIGIT_GLYPHS[=]", 8, 12},
      {&assets::SERIES_BOX_NORMAL, "SERIES_BOX_NORMAL", 102, 13},
      {&assets::SERIES_BOX_SELECTED, "SERIES_BOX_SELECTED", 102, 13},
      {&assets::OP_BOX_NORMAL, "OP_BOX_NORMAL", 21, 13},
      {&assets::OP_BOX_SELECTED, "OP_BOX_SELECTED", 21, 13},
      {&assets::ANSWER_BOX, "ANSWER_BOX", 20, 11},
      {&assets::ANSWER_BOX_ACTIVE, "ANSWER_BOX_ACTIVE", 20, 11},
      {&assets::NUMBER_BOX, "NUMBER_BOX", 27, 47},
      {&assets::TERMINAL_BLOCK, "TERMINAL_BLOCK", 42, 19},
      {&assets::PROCESS_BLOCK, "PROCESS_BLOCK", 42, 18},
      {&assets::OUTPUT_BLOCK, "OUTPUT_BLOCK", 58, 18},
      {&assets::KEY_CAP, "KEY_CAP", 17, 15},
  };
  return table;
}

TEST(StoredImages, HaveTheirNamesSizesAndHeaders) {
  for (const auto& s : all_images()) {
    SCOPED_TRACE(s.name);
    // A failed glyph lookup puts a null pointer into the table, so this must stop the test before
    // the image is used.
    ASSERT_NE(s.image, nullptr);
    const auto& bytes = s.image->bytes;
    // Also guards the header reads below, which need at least four bytes. A 17 x 15 image takes 4
    // + 255 = 259 bytes.
    ASSERT_EQ(bytes.size(), 4u + static_cast<std::size_t>(s.width * s.height));
    // The header stores width and height less one, as 16-bit numbers with the low byte first. A
    // width of 170 is stored as 169, 0.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, s.width - 1);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, s.height - 1);
    EXPECT_EQ(s.image->width(), s.width);
    EXPECT_EQ(s.image->height(), s.height);
    EXPECT_STREQ(s.image->name, s.name);
  }
}

TEST(StoredImages, AreDistinctImages) {
  // insert reports false when the address is already in the set, so two names that lead to the
  // same data are found. Contents are not compared.
  std::set<const std::uint8_t*> seen;
  for (const auto& s : all_images())
    EXPECT_TRUE(seen.insert(s.image->bytes.data()).second) << s.name;
}

TEST(DigitGlyph, FindsTheFifteenGlyphCharacters) {
  // Looping over a std::string leaves out the terminating zero that a loop over the literal itself
  // would visit.
  for (char c : std::string("0123456789+-*/=")) {
    const StoredImage* glyph = assets::digit_glyph(c);
    ASSERT_NE(glyph, nullptr) << c;
    EXPECT_EQ(std::string(glyph->name), std::string("DIGIT_GLYPHS[") + c + "]");
  }
}

TEST(DigitGlyph, HasNoneForOtherCharacters) {
  // Neighbours of the glyph characters in ASCII, letters, space, CP866 bytes.
  for (char c : std::string(",.:<>)(a A xX\t")) EXPECT_EQ(assets::digit_glyph(c), nullptr) << c;
  // Tested apart from the loop, because a std::string built from a literal ends at the first zero.
  EXPECT_EQ(assets::digit_glyph('\0'), nullptr);
  // Where char is signed, this is -128 and the 0xFF below is -1, so a lookup that used the
  // character directly as an index would read before its table.
  EXPECT_EQ(assets::digit_glyph(static_cast<char>(0x80)), nullptr);  // "А"
  EXPECT_EQ(assets::digit_glyph(static_cast<char>(0xFF)), nullptr);
}

// --- colour keys -------------------------------------------------------------

// Pixels of the key colour that are not connected to the border (through key
// pixels, 4-neighbours) would punch holes into the shape.
int enclosed_key_pixels(const StoredImage& image, int key) {
  // A flood fill from the border marks the key pixels that belong to the outside; the key pixels
  // left unmarked are counted. A key pixel that touches the outside only diagonally counts as
  // enclosed.
  const int w = image.width(), h = image.height();
  std::vector<bool> reached(static_cast<std::size_t>(w * h), false);
  std::vector<std::pair<int, int>> todo;
  // The whole border is used as the start. Corners are pushed twice, which does no harm because a
  // reached pixel is skipped.
  for (int x = 0; x < w; ++x) todo.insert(todo.end(), {{x, 0}, {x, h - 1}});
  for (int y = 0; y < h; ++y) todo.insert(todo.end(), {{0, y}, {w - 1, y}});
  while (!todo.empty()) {
    // A copy is needed here, since pop_back destroys the element.
    auto [x, y] = todo.back();
    todo.pop_back();
    // Neighbours are pushed without a check, so positions outside the image arrive here and must
    // be dropped before they are turned into an index.
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    auto at = static_cast<std::size_t>(y * w + x);
    // Each pixel is marked at most once and only a newly marked one pushes neighbours, so the loop
    // ends.
    if (reached[at] || pixel(image, x, y) != key) continue;
    reached[at] = true;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  int enclosed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixel(image, x, y) == key && !reached[static_cast<std::size_t>(y * w + x)]) ++enclosed;
  return enclosed;
}

int count_colour(const StoredImage& image, int colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += pixel(image, x, y) == colour;
  return n;
}

// Expected corner colour of an image, and whether that colour may also occur within its shape.
struct Corners {
  const StoredImage* image;
  int colour;         // of the four corner pixels
  bool outside_only;  // that colour appears only outside the shape
};

TEST(StoredImages, CornersCarryTheirColourAndOnlyOutsideTheShape) {
  // PROCESS_BLOCK is not listed: its corners are outline pixels, which the flowchart test checks.
  // For the menu bars the search for enclosed pixels is skipped, but corners and middle are still
  // compared.
  const Corners cases[] = {
      {&assets::MENU_BAR_NORMAL, 0, false},
      {&assets::MENU_BAR_SELECTED, 0, false},
      {&assets::GRADE_PANEL, 15, true},
      {&assets::RIGHT_BANNER, 112, true},
      {&assets::WRONG_BANNER, 112, true},
      {&assets::SERIES_BOX_NORMAL, 23, true},
      {&assets::SERIES_BOX_SELECTED, 23, true},
      {&assets::OP_BOX_NORMAL, 23, true},
      {&assets::OP_BOX_SELECTED, 23, true},
      {&assets::ANSWER_BOX, 197, true},
      {&assets::ANSWER_BOX_ACTIVE, 197, true},
      {&assets::NUMBER_BOX, 111, true},
      {&assets::TERMINAL_BLOCK, 204, true},
      {&assets::OUTPUT_BLOCK, 204, true},
      {&assets::KEY_CAP, 111, true},
  };
  for (const auto& c : cases) {
    const auto& image = *c.image;
    SCOPED_TRACE(image.name);
    const int w = image.width(), h = image.height();
    EXPECT_EQ(pixel(image, 0, 0), c.colour);
    EXPECT_EQ(pixel(image, w - 1, 0), c.colour);
    EXPECT_EQ(pixel(image, 0, h - 1), c.colour);
    EXPECT_EQ(pixel(image, w - 1, h - 1), c.colour);
    if (c.outside_only) {
      EXPECT_EQ(enclosed_key_pixels(image, c.colour), 0);
    }
    // The middle is part of the shape.
    EXPECT_NE(pixel(image, w / 2, h / 2), c.colour);
  }
}

TEST(FlowchartBlocks, HavePlumOutlinesAndNoKeyColourInside) {
  // Colour 193 is the outline and 204 the key. This is stricter than the flood fill: a key pixel
  // between two outline pixels of a row fails even if it is connected to the border through
  // another row.
  for (const StoredImage* block : {&assets::TERMINAL_BLOCK, &assets::OUTPUT_BLOCK}) {
    SCOPED_TRACE(block->name);
    EXPECT_GT(count_colour(*block, 193), 0);
    // In every row 204 lies only before the first and after the last outline pixel.
    for (int y = 0; y < block->height(); ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < block->width(); ++x)
        if (pixel(*block, x, y) == 193) {
          if (first < 0) first = x;
          last = x;
        }
      // A row without any outline pixel has no inside to check, and first would stay -1 and be
      // used as a coordinate.
      ASSERT_GE(first, 0) << "row " << y;
      for (int x = first; x <= last; ++x) EXPECT_NE(pixel(*block, x, y), 204) << x << "," << y;
    }
  }
  // The process block is drawn with key 204 too and has no outside at all.
  const auto& p = assets::PROCESS_BLOCK;
  // No pixel may have the key colour, and the four edges must be outline from corner to corner.
  EXPECT_EQ(count_colour(p, 204), 0);
  for (int x = 0; x < p.width(); ++x) {
    EXPECT_EQ(pixel(p, x, 0), 193);
    EXPECT_EQ(pixel(p, x, p.height() - 1), 193);
  }
  for (int y = 0; y < p.height(); ++y) {
    EXPECT_EQ(pixel(p, 0, y), 193);
    EXPECT_EQ(pixel(p, p.width() - 1, y), 193);
  }
}

TEST(AnswerBoxes, HaveAWhiteBorder) {
  for (const StoredImage* box : {&assets::ANSWER_BOX, &assets::ANSWER_BOX_ACTIVE}) {
    SCOPED_TRACE(box->name);
    // Three pixels at either end are left out because the corners carry the key colour 197. For a
    // box of 20 x 11 this checks x 3 to 16 and y 3 to 7.
    for (int x = 3; x < box->width() - 3; ++x) {
      EXPECT_EQ(pixel(*box, x, 0), 15);
      EXPECT_EQ(pixel(*box, x, box->height() - 1), 15);
    }
    for (int y = 3; y < box->height() - 3; ++y) {
      EXPECT_EQ(pixel(*box, 0, y), 15);
      EXPECT_EQ(pixel(*box, box->width() - 1, y), 15);
    }
  }
}

TEST(KeyCap, HasAFaceOf121InARimOf112To120) {
  const auto& k = assets::KEY_CAP;
  // The middle of the 17 x 15 image.
  EXPECT_EQ(pixel(k, 8, 7), 121);
  std::set<int> rim;
  for (int y = 0; y < k.height(); ++y)
    for (int x = 0; x < k.width(); ++x) {
      const int v = pixel(k, x, y);
      // 111 is the key colour around the cap and 121 the face; whatever else appears must belong
      // to the rim.
      if (v == 111 || v == 121) continue;
      EXPECT_TRUE(v >= 112 && v <= 120) << x << "," << y << ": " << v;
      rim.insert(v);
    }
  EXPECT_GE(rim.size(), 4u) << "the rim is shaded";
}

// --- digit glyphs --------------------------------------------------------------

bool is_stroke(int v) { return v >= 224 && v <= 233; }
// Together with the background 1 and the strokes, this divides the allowed colours into groups
// that do not overlap; a pixel such as 7 or 100 is in none of them and fails.
bool is_outline(int v) { return v == 0 || v == 8 || v >= 234; }

TEST(DigitGlyphs, AreStrokesAndOutlinesOnColourOne) {
  for (char c : std::string("0123456789+-*/=")) {
    const StoredImage& g = *assets::digit_glyph(c);
    SCOPED_TRACE(g.name);
    int strokes = 0, background = 0;
    for (int y = 0; y < g.height(); ++y)
      for (int x = 0; x < g.width(); ++x) {
        const int v = pixel(g, x, y);
        EXPECT_TRUE(v == 1 || is_stroke(v) || is_outline(v)) << x << "," << y << ": " << v;
        // Adds 1 for true and 0 for false.
        strokes += is_stroke(v);
        background += v == 1;
      }
    EXPECT_GT(strokes, 8);
    EXPECT_GT(background, 0);
    EXPECT_EQ(pixel(g, 0, 0), 1);
  }
}

TEST(DigitGlyphs, DigitsShareOneBaselineAndTheFiveRisesAboveTheRest) {
  // Bottoms are aligned by the layout, so every digit must end on the same
  // row counted from its bottom, and start on the same row counted from its top
  // (the 5 thus starts one row higher on the screen).
  auto stroke_rows = [](const StoredImage& g) {
    int top = -1, bottom = -1;
    for (int y = 0; y < g.height(); ++y)
      for (int x = 0; x < g.width(); ++x)
        if (is_stroke(pixel(g, x, y))) {
          if (top < 0) top = y;
          bottom = y;
        }
    return std::pair{top, g.height() - 1 - bottom};
  };
  const auto reference = stroke_rows(*assets::digit_glyph('0'));
  for (char c : std::string("123456789")) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_EQ(stroke_rows(*assets::digit_glyph(c)), reference);
  }
}

// --- legibility ------------------------------------------------------------------

double luminance(int colour) {
  auto channel = [](std::uint8_t six) {
    const double v = six / 63.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  // An entry is three bytes, so colour 15 starts at byte 45.
  const auto at = static_cast<std::size_t>(colour) * 3;
  return 0.2126 * channel(assets::FIXED_PALETTE[at]) +
         0.7152 * channel(assets::FIXED_PALETTE[at + 1]) +
         0.0722 * channel(assets::FIXED_PALETTE[at + 2]);
}

// The contrast ratio used by WCAG, from 1 for equal luminances to 1.05 / 0.05 = 21 for black on
// white. The order of the arguments does not matter.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Both corners are included, so x2 and y2 must not lie before x1 and y1; an empty area would
// divide by zero. The mean is taken over luminances because palette indices say nothing about
// brightness.
double mean_luminance(const StoredImage& image, int x1, int y1, int x2, int y2) {
  double sum = 0;
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x, ++n) sum += luminance(pixel(image, x, y));
  return sum / n;
}

struct TextArea {
  const StoredImage* image;
  // Both ends belong to the area, as mean_luminance expects.
  int x1, y1, x2, y2;  // where the program writes, image-local
  std::vector<int> text_colours;
};

TEST(Legibility, TextColoursStandOutFromTheAreasTheyAreWrittenOn) {
  // For the glyph greys only the two ends, 224 and 233, are listed; the shades between them are
  // neither lighter nor darker than these.
  std::vector<TextArea> areas = {
      {&assets::MENU_BAR_NORMAL, 30, 5, 140, 12, {15}},
      {&assets::MENU_BAR_SELECTED, 30, 5, 140, 12, {0}},
      {&assets::OP_BOX_NORMAL, 5, 4, 15, 10, {15}},
      {&assets::OP_BOX_SELECTED, 5, 4, 15, 10, {0}},
      {&assets::ANSWER_BOX, 4, 2, 12, 8, {15}},
      {&assets::ANSWER_BOX_ACTIVE, 4, 2, 12, 8, {0}},
      {&assets::NUMBER_BOX, 7, 13, 19, 19, {15, 14}},
      {&assets::NUMBER_BOX, 7, 29, 19, 35, {15, 14}},
      {&assets::TERMINAL_BLOCK, 8, 6, 33, 13, {15}},
      {&assets::PROCESS_BLOCK, 8, 6, 33, 13, {15}},
      {&assets::OUTPUT_BLOCK, 15, 5, 42, 12, {15}},
      {&assets::KEY_CAP, 6, 5, 11, 10, {15}},
      // The error count and the grade, drawn in the light glyph greys.
      {&assets::GRADE_PANEL, 90, 17, 118, 29, {224, 233}},
      {&assets::GRADE_PANEL, 90, 37, 100, 49, {224, 233}},
  };
  // Series boxes: numbers centred on x 13 + 20 i; the prompt writes them in 14 and
  // 15, a normal choice in 0 and 7, a highlighted one in 0 and 15.
  for (int i = 0; i < 5; ++i) {
    // Gives 13, 33, 53, 73 and 93. With five pixels to each side the last area ends at 98, still
    // inside the box of 102.
    const int x = 13 + 20 * i;
    // Text colours alternate with the position: the first, third and fifth numbers use 14 and 0,
    // the others 15 and 7.
    const bool even = i % 2 == 0;
    areas.push_back({&assets::SERIES_BOX_NORMAL, x - 5, 4, x + 5, 10,
                     even ? std::vector<int>{14, 0} : std::vector<int>{15, 7}});
    areas.push_back({&assets::SERIES_BOX_SELECTED, x - 5, 4, x + 5, 10,
                     even ? std::vector<int>{0} : std::vector<int>{15}});
  }
  for (const auto& a : areas) {
    const double fill = mean_luminance(*a.image, a.x1, a.y1, a.x2, a.y2);
    for (int colour : a.text_colours) {
      // White text reaches 3.0 on a fill of luminance 0.30 or less, black text on one of 0.10 or
      // more. The fill is a mean, so a few stray pixels in the area do not decide the result.
      EXPECT_GE(contrast(fill, luminance(colour)), 3.0)
          << a.image->name << " at " << a.x1 << "," << a.y1 << ", text colour " << colour;
    }
  }
}

TEST(Legibility, HighlightedImagesDifferAtAGlance) {
  struct Pair {
    const StoredImage *normal, *selected;
  };
  for (auto [normal, selected] : {Pair{&assets::MENU_BAR_NORMAL, &assets::MENU_BAR_SELECTED},
                                  Pair{&assets::OP_BOX_NORMAL, &assets::OP_BOX_SELECTED},
                                  Pair{&assets::SERIES_BOX_NORMAL, &assets::SERIES_BOX_SELECTED},
                                  Pair{&assets::ANSWER_BOX, &assets::ANSWER_BOX_ACTIVE}}) {
    // The last column and row, not the size, since mean_luminance includes both ends.
    const int w = normal->width() - 1, h = normal->height() - 1;
    // Either image may be the lighter one. Means of 0.05 and 0.15 would just pass, with 0.20 /
    // 0.10 = 2.
    EXPECT_GE(contrast(mean_luminance(*normal, 0, 0, w, h), mean_luminance(*selected, 0, 0, w, h)),
              2.0)
        << normal->name;
  }
}

}  // namespace
