// The glyphs as the engine draws them at scale 1: one family of heights,
// a pixel of air after every letter, and the letters that pupils mix up
// told apart by more than a stray pixel.
#include <set>
#include <utility>

#include "font_bytes.h"
#include "screen_fixture.h"

namespace {

constexpr int OX = 100, OY = 100;  // the glyph origin on the screen

using Pixels = std::set<std::pair<int, int>>;

class GlyphShapeTest : public FontScreenTest {
 protected:
  // The glyph's pixels in its own coordinates: x right, y up from the baseline.
  Pixels glyph(const std::string& s) {
    clear();
    gfx::set_text_align(0, 0);
    gfx::set_color(15);
    gfx::draw_text_at(OX, OY, s);
    Pixels p;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (lit(x, y)) p.insert({x - OX, OY - y});
    return p;
  }
  struct Extent {
    int left, right, bottom, top;
  };
  Extent extent(const std::string& s) {
    const Pixels p = glyph(s);
    Extent e{99, -99, 99, -99};
    for (auto [x, y] : p)
      e = {std::min(e.left, x), std::max(e.right, x), std::min(e.bottom, y), std::max(e.top, y)};
    return e;
  }
};

TEST_F(GlyphShapeTest, ConfusableLettersDifferByMoreThanAPixel) {
  struct Pair {
    const char *a, *b;
    std::size_t at_least;  // pixels that only one of the two has
  };
  const Pair pairs[] = {
      {"и", "й", 3},
      {"и", "н", 3},
      {"и", "п", 3},
      {"и", "л", 3},
      {"н", "п", 3},
      {"п", "л", 3},
      {"н", "л", 3},
      {"ш", "щ", 3},
      {"ь", "ъ", 3},
      {"ь", "ы", 3},
      {"ъ", "ы", 3},
      {"з", "э", 3},
      {"б", "в", 3},
      {"ц", "и", 3},
      {"И", "Й", 3},
      {"Ш", "Щ", 3},
      {"Ь", "Ъ", 3},
      {"З", "Э", 3},
      {"З", "3", 3},
      {"О", "0", 3},
      {"б", "6", 3},
      {"Б", "6", 3},
      {"ч", "у", 3},
      {"к", "х", 3},
      {"l", "1", 3},
      {"I", "1", 3},
      {"-", "_", 3},
      // The diaeresis is two separate dots.
      {"е", "ё", 2},
      {"Е", "Ё", 2},
  };
  for (const Pair& pair : pairs) {
    const Pixels a = glyph(cp(pair.a)), b = glyph(cp(pair.b));
    std::size_t differ = 0;
    for (const auto& p : a) differ += b.count(p) == 0;
    for (const auto& p : b) differ += a.count(p) == 0;
    EXPECT_GE(differ, pair.at_least) << pair.a << " and " << pair.b;
  }
}

// Capitals and digits stand y 0..6, lower case 0..4 with its ascenders at 6;
// only the letters that have them reach below the baseline or above.
TEST_F(GlyphShapeTest, LettersKeepTheHeightsOfTheFamily) {
  struct Heights {
    const char* letters;
    int bottom, top;
  };
  const Heights table[] = {
      {"АБВГЕЖЗИКЛМНОПРСТУФХЧШЪЫЬЭЮЯ", 0, 6},
      {"Д", -1, 6},
      {"ЦЩ", -2, 6},
      {"ЙЁ", 0, 8},
      {"авгежзиклмнопстхчшъыьэюя", 0, 4},
      {"б", 0, 6},
      {"ф", -2, 6},
      {"д", -1, 4},
      {"рцщу", -2, 4},
      {"йё", 0, 6},
      {"0123456789", 0, 6},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 6},
      {"acemnorsuvwxz", 0, 4},
      {"bdfhiklt", 0, 6},
      {"gpqy", -2, 4},
      {"j", -2, 6},
  };
  for (const Heights& h : table) {
    const std::string letters = cp(h.letters);
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const std::string one(1, letters[i]);
      const Extent e = extent(one);
      EXPECT_EQ(e.top, h.top) << cp866::to_utf8(one);
      EXPECT_EQ(e.bottom, h.bottom) << cp866::to_utf8(one);
    }
  }
}

// Letters and digits keep one column of air before the next glyph; only a
// tail below the baseline may reach into it (the hook of "Щ", whose advance is
// the 6-pixel cell of the answer fields). No glyph starts left of its origin.
TEST_F(GlyphShapeTest, EveryLetterLeavesAGapBeforeTheNext) {
  std::string all = cp("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя");
  for (char c = '!'; c <= '~'; ++c) all += c;
  for (unsigned char c : all) {
    const std::string one(1, static_cast<char>(c));
    const int advance = fonttest::width_entry(c);
    for (auto [x, y] : glyph(one)) {
      EXPECT_GE(x, 0) << cp866::to_utf8(one);
      EXPECT_LE(x, advance - (y >= 0 ? 2 : 1)) << cp866::to_utf8(one) << " at " << x << "," << y;
    }
  }
}

TEST_F(GlyphShapeTest, BoxLinesJoinTheirNeighbours) {
  // "─" and "═" run through the whole advance; "│" and "║" through the whole height.
  for (const char* s : {"──", "══"}) {
    const Extent e = extent(cp(s));
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.right, 2 * gfx::text_width(cp("─")) - 1) << s;
  }
  for (const char* s : {"│", "║", "┼", "╬"}) {
    const Extent e = extent(cp(s));
    EXPECT_EQ(e.bottom, -2) << s;
    EXPECT_EQ(e.top, 8) << s;
  }
}

}  // namespace
