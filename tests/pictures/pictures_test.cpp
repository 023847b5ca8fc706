// The built algo.res: its size, the areas the exercises paint over, and
// enough contrast where texts are drawn on the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "assets/screen_ids.h"
#include "palette_file.h"

namespace {

using assets::ScreenId;

constexpr int W = 320, H = 200, PICTURE = W * H;

struct Rect {
  int x0, y0, x1, y1;
};

const std::vector<std::uint8_t>& res() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream file(PICTURES_RES, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
  }();
  return bytes;
}

const picc::PaletteTable& palette() {
  static const picc::PaletteTable table = [] {
    picc::PaletteTable t{};
    std::string error;
    if (!picc::read_palette(PICTURES_PALETTE, t, error)) ADD_FAILURE() << error;
    return t;
  }();
  return table;
}

int pixel(ScreenId picture, int x, int y) {
  return res()[static_cast<std::size_t>(static_cast<int>(picture) * PICTURE + y * W + x)];
}

double lum(int colour) { return picc::luminance(palette()[static_cast<std::size_t>(colour)]); }

double distance(int a, int b) {
  const picc::Rgb6 &p = palette()[static_cast<std::size_t>(a)],
                   &q = palette()[static_cast<std::size_t>(b)];
  double dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(res().size(), static_cast<std::size_t>(assets::SCREEN_COUNT * PICTURE))
        << PICTURES_RES;
  }
};

TEST_F(Pictures, FileHoldsOneRawPicturePerScreenId) {
  // SetUp checks the size; every picture must also carry real content,
  // not a blank screen left by a lost description.
  for (int n = 0; n < assets::SCREEN_COUNT; ++n) {
    int first = pixel(static_cast<ScreenId>(n), 0, 0), other = 0;
    for (int i = 0; i < PICTURE; ++i)
      other += res()[static_cast<std::size_t>(n * PICTURE + i)] != first;
    EXPECT_GT(other, PICTURE / 10) << "picture " << n << " is almost one colour";
  }
}

// Rectangles the exercises fill with one colour over the picture: the
// picture must hold exactly that colour there, or repainting leaves a seam.
struct PaintedArea {
  const char* what;
  ScreenId picture;
  Rect r;
  int colour;
};

const PaintedArea PAINTED[] = {
    {"matching: verdict banner area", ScreenId::MATCHING, {47, 126, 138, 142}, 112},
    {"series: feedback area", ScreenId::SERIES, {117, 126, 210, 142}, 112},
    {"ordering: list area", ScreenId::ORDERING, {26, 42, 298, 151}, 197},
    {"ordering: feedback area", ScreenId::ORDERING, {117, 167, 206, 183}, 112},
    {"flow build: prompt box", ScreenId::FLOWCHART_BUILD, {20, 12, 180, 30}, 14},
    {"flow build: example area", ScreenId::FLOWCHART_BUILD, {20, 45, 185, 70}, 158},
    {"flow build: pupil's chart", ScreenId::FLOWCHART_BUILD, {210, 45, 300, 190}, 204},
    {"flow build: verdict area", ScreenId::FLOWCHART_BUILD, {213, 13, 305, 30}, 112},
    {"flow build: slot bar 1", ScreenId::FLOWCHART_BUILD, {117, 110, 174, 128}, 111},
    {"flow build: slot bar 2", ScreenId::FLOWCHART_BUILD, {127, 130, 184, 148}, 111},
    {"flow build: slot bar 3", ScreenId::FLOWCHART_BUILD, {117, 150, 174, 168}, 111},
    {"flow build: slot bar 4", ScreenId::FLOWCHART_BUILD, {22, 150, 79, 168}, 111},
    {"flow build: slot bar 5", ScreenId::FLOWCHART_BUILD, {12, 130, 69, 148}, 111},
    {"flow build: slot bar 6", ScreenId::FLOWCHART_BUILD, {22, 110, 79, 128}, 111},
    {"flow read: prompt box", ScreenId::FLOWCHART_READ, {20, 12, 180, 30}, 14},
    {"flow read: entry panel", ScreenId::FLOWCHART_READ, {152, 50, 290, 85}, 120},
    {"flow read: verdict area", ScreenId::FLOWCHART_READ, {193, 105, 285, 121}, 112},
};

TEST_F(Pictures, PaintedAreasHoldExactlyTheirColour) {
  for (const PaintedArea& a : PAINTED) {
    int wrong = 0, wx = -1, wy = -1;
    for (int y = a.r.y0; y <= a.r.y1; ++y)
      for (int x = a.r.x0; x <= a.r.x1; ++x)
        if (pixel(a.picture, x, y) != a.colour && wrong++ == 0) wx = x, wy = y;
    EXPECT_EQ(wrong, 0) << a.what << ": first stray pixel at (" << wx << ", " << wy << ")";
  }
}

TEST_F(Pictures, PaintedAreasAreFramedNotLostInTheirSurroundings) {
  // Right outside each painted area the picture changes colour somewhere,
  // so the area reads as a panel rather than a blot bleeding outwards.
  for (const PaintedArea& a : PAINTED) {
    int same = 0, ring = 0;
    for (int x = a.r.x0 - 1; x <= a.r.x1 + 1; ++x)
      for (int y : {a.r.y0 - 1, a.r.y1 + 1}) ++ring, same += pixel(a.picture, x, y) == a.colour;
    for (int y = a.r.y0; y <= a.r.y1; ++y)
      for (int x : {a.r.x0 - 1, a.r.x1 + 1}) ++ring, same += pixel(a.picture, x, y) == a.colour;
    EXPECT_LT(same, ring / 2) << a.what;
  }
}

TEST_F(Pictures, KeyCapsOfTheBuildingScreenStandOnTheSlotColour) {
  // The caps (17 x 15) are drawn opaque with square corners of the slot
  // colour 111; under them and down to the foot of their bar the picture
  // holds that colour too, so the corners join the bar instead of spilling.
  const int caps[][2] = {{100, 110}, {110, 130}, {100, 150}, {80, 150}, {70, 130}, {80, 110}};
  for (const auto& cap : caps)
    for (int y = cap[1]; y <= cap[1] + 18; ++y)
      for (int x = cap[0]; x <= cap[0] + 16; ++x)
        ASSERT_EQ(pixel(ScreenId::FLOWCHART_BUILD, x, y), 111) << x << "," << y;
}

TEST_F(Pictures, TheReadingChartStandsOnTheColourOfTheBlockCorners) {
  // The blocks there are drawn opaque with corners of colour 204.
  for (int y = 49; y <= 182; ++y)
    for (int x = 47; x <= 104; ++x)
      ASSERT_EQ(pixel(ScreenId::FLOWCHART_READ, x, y), 204) << x << "," << y;
}

// Places where the program writes text (or thin lines) straight onto the
// picture, with the colour it writes in.
struct TextArea {
  const char* what;
  ScreenId picture;
  Rect r;
  int colour;
};

const TextArea TEXTS[] = {
    {"matching: prompt lines", ScreenId::MATCHING, {10, 15, 185, 42}, 1},
    {"matching: choice labels", ScreenId::MATCHING, {196, 17, 212, 182}, 1},
    {"series: prompt lines", ScreenId::SERIES, {30, 11, 290, 36}, 15},
    {"ordering: prompt", ScreenId::ORDERING, {40, 13, 280, 27}, 1},
    {"flow build: legend", ScreenId::FLOWCHART_BUILD, {213, 13, 305, 30}, 5},
    {"flow read: legend", ScreenId::FLOWCHART_READ, {232, 11, 298, 31}, 15},
};

TEST_F(Pictures, TextAreasContrastWithTheirTextColour) {
  for (const TextArea& t : TEXTS) {
    double sum = 0, worst = 1;
    int n = 0;
    for (int y = t.r.y0; y <= t.r.y1; ++y)
      for (int x = t.r.x0; x <= t.r.x1; ++x) {
        double d = std::fabs(lum(pixel(t.picture, x, y)) - lum(t.colour));
        sum += d;
        worst = std::min(worst, d);
        ++n;
      }
    EXPECT_GT(sum / n, 0.45) << t.what << ": mean luminance too close to the text";
    EXPECT_GT(worst, 0.25) << t.what << ": some pixel nearly matches the text colour";
  }
}

TEST_F(Pictures, HighlightedChoiceLabelStandsOut) {
  // The highlighted label is bright green (10); its luminance is close to a
  // light background, so it must differ in colour.
  for (int y = 17; y <= 182; ++y)
    for (int x = 196; x <= 212; ++x)
      ASSERT_GT(distance(pixel(ScreenId::MATCHING, x, y), 10), 30.0)
          << "at (" << x << ", " << y << ")";
}

TEST_F(Pictures, ChoiceLabelsOfBothColoursReadOnTheirGround) {
  // Behind the label glyphs (x 197..206 on the two matching screens, rows
  // y + 2 .. y + 10 of choice row y) the ground is a mid tone, clearly
  // lighter than the dark blue label and clearly darker than the green one.
  for (int b = 0; b < 10; ++b) {
    const int y = 17 + 17 * b;
    for (int yy = y + 2; yy <= y + 10; ++yy)
      for (int x = 196; x <= 207; ++x) {
        ASSERT_GT(lum(10) - lum(pixel(ScreenId::MATCHING, x, yy)), 0.2)
            << "at (" << x << ", " << yy << ")";
        ASSERT_GT(lum(pixel(ScreenId::MATCHING, x, yy)) - lum(1), 0.4)
            << "at (" << x << ", " << yy << ")";
      }
  }
}

TEST_F(Pictures, WhiteLinksBetweenOperationBoxesHaveADarkGround) {
  // The 2-pixel white links in the gaps between the operation boxes: on
  // every choice row (gaps at x 236, 259, 282, link on row y + 6) and on the
  // prompt of the reverse screen (gaps at x 69, 92, 115, link on row 76).
  std::vector<std::pair<int, int>> links;  // left column, row
  for (int b = 0; b < 10; ++b)
    for (int x : {236, 259, 282}) links.emplace_back(x, 17 + 17 * b + 6);
  for (int x : {69, 92, 115}) links.emplace_back(x, 76);
  for (auto [x0, row] : links)
    for (int y = row - 1; y <= row + 1; ++y)
      for (int x = x0; x <= x0 + 1; ++x)
        ASSERT_GT(lum(15) - lum(pixel(ScreenId::MATCHING, x, y)), 0.5)
            << "at (" << x << ", " << y << ")";
}

TEST_F(Pictures, MenuColumnIsCalm) {
  // Between and around the seven bars the menu picture stays quiet: few
  // colours, all light, so the dark bars stand out evenly.
  std::vector<int> seen(256, 0);
  for (int y = 28; y <= 168; ++y)
    for (int x = 71; x <= 250; ++x) {
      bool on_bar = x >= 76 && x <= 245 && y >= 30 && y <= 166 && (y - 30) % 20 <= 16;
      if (on_bar) continue;
      int c = pixel(ScreenId::MENU, x, y);
      seen[static_cast<std::size_t>(c)] = 1;
      ASSERT_GT(lum(c), 0.6) << "dark pixel at (" << x << ", " << y << ")";
    }
  int colours = 0;
  for (int s : seen) colours += s;
  EXPECT_LE(colours, 8);
}

}  // namespace
