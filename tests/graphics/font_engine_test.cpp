/*
 * Builds a two-glyph stroke font byte by byte and checks how the graphics library registers,
 * measures, aligns and draws it. The fixture registers the bytes from tiny_font() as font 1 on a
 * freshly started machine, and the tests read the screen back. Expected widths, boxes and pixels
 * follow from the glyph strokes, so changing a stroke means reworking those numbers.
 */
#include <string>
#include <vector>

#include "fixture.h"
#include "graphics/font.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bit 15 set and bit 7 clear mean a pen move; y is seven-bit two's complement in bits 8 to 14.
// move(1, -2) gives 0xFE01. x is not masked, so it must stay within 0 to 127 or it would set bit 7
// and turn the move into a line.
constexpr std::uint16_t move(int x, int y) {
  return static_cast<std::uint16_t>(0x8000 | (y & 0x7F) << 8 | x);
}
constexpr std::uint16_t line(int x, int y) {
  return static_cast<std::uint16_t>(0x8080 | (y & 0x7F) << 8 | x);
}

// Low byte first. The buffer grows only when the word passes its end, so at == b.size() appends
// and a smaller offset patches in place.
void put_word(Bytes& b, std::size_t at, std::uint16_t w) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<std::uint8_t>(w & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(w >> 8);
}

// A font of two glyphs: "A" a caret 5 wide, "B" a bar 3 wide reaching 2 below
// the baseline.
Bytes tiny_font() {
  // The closing move sets the advance, 5 for A and 3 for B; a zero word ends each glyph.
  const std::vector<std::vector<std::uint16_t>> glyphs = {
      {move(0, 0), line(2, 4), line(4, 0), move(5, 0), 0},
      {move(1, -2), line(1, 7), move(3, 0), 0},
  };
  Bytes b = {0x50, 0x4B, 0x08, 0x08};
  for (char c : std::string("tiny test font")) b.push_back(static_cast<std::uint8_t>(c));
  // Four signature bytes and 14 characters put this end mark at 18 and the header offset at 19.
  b.push_back(0x1A);
  const std::size_t header = 0x40;
  put_word(b, b.size(), header);
  b.resize(header, 0);
  const std::size_t n = glyphs.size();
  b.push_back('+');
  put_word(b, b.size(), static_cast<std::uint16_t>(n));
  b.push_back(0);
  b.push_back('A');
  // Strokes start after the 16-byte header, two offset bytes and one width byte per glyph: 16 + 3
  // * 2 = 22, counted from the header.
  put_word(b, b.size(), static_cast<std::uint16_t>(16 + 3 * n));
  b.push_back(0);
  b.push_back(7);
  b.push_back(0);
  b.push_back(static_cast<std::uint8_t>(-2));
  b.resize(header + 16, 0);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < n; ++i) {
    put_word(b, header + 16 + 2 * i, static_cast<std::uint16_t>(offset));
    offset += 2 * glyphs[i].size();
  }
  // Both width bytes are 5 although B advances by 3, so the width 8 expected for AB has to come
  // from the strokes.
  b.resize(header + 16 + 3 * n, 5);
  for (const auto& g : glyphs)
    for (auto w : g) put_word(b, b.size(), w);
  return b;
}

class FontEngine : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    font_ = tiny_font();
    ASSERT_EQ(gfx::register_font(font_), 1);
    gfx::set_text_style(1, 0, 4);
    gfx::set_text_align(0, 0);
  }
  Bytes font_;
};

// The expected scale is the size divided by 4, rounded down: 8 doubles the width and 3 gives 0.
TEST_F(FontEngine, WidthsAreTheSumOfTheAdvancesTimesTheScale) {
  EXPECT_EQ(gfx::text_width("A"), 5);
  EXPECT_EQ(gfx::text_width("AB"), 8);
  // The literal is split because \x01B would be read as one hex escape.
  EXPECT_EQ(gfx::text_width("A\x01"
                            "B\xFF"),
            8);  // codes outside the font take no room
  gfx::set_text_style(1, 0, 8);
  EXPECT_EQ(gfx::text_width("AB"), 16);
  gfx::set_text_style(1, 0, 3);
  EXPECT_EQ(gfx::text_width("AB"), 0);
  EXPECT_EQ(gfx::text_width(""), 0);
}

TEST_F(FontEngine, HeightIsTopPlusDescenderTimesTheScale) {
  EXPECT_EQ(gfx::text_height("A"), 5);
  gfx::set_text_style(1, 0, 10);
  EXPECT_EQ(gfx::text_height("A"), 10);
  EXPECT_EQ(gfx::text_height(""), 0);
}

TEST_F(FontEngine, CentredTextStartsHalfItsWidthLeftAndHalfItsHeightLower) {
  gfx::set_text_align(1, 1);
  gfx::set_color(15);
  gfx::draw_text_at(160, 39, "A");
  // Baseline 39 + 5 / 2 = 41; start 160 - 5 / 2 = 158; the caret reaches 4 up.
  EXPECT_EQ(bounds(), (std::array<int, 4>{158, 37, 162, 41}));
  EXPECT_EQ(pixel(158, 41), 15);
  EXPECT_EQ(pixel(160, 37), 15);
}

TEST_F(FontEngine, AlignmentsPlaceTheTextAroundThePoint) {
  struct Case {
    std::uint8_t h, v;
    std::array<int, 4> box;
  } const cases[] = {
      {0, 0, {101, 43, 101, 52}},  // "B" alone: its bar from 2 below to 7 above
      {2, 0, {98, 43, 98, 52}},
      {0, 2, {101, 48, 101, 57}},
  };
  for (const auto& c : cases) {
    // A restart drops the registered font and the text settings, so each case sets them up again.
    start();
    ASSERT_EQ(gfx::register_font(font_), 1);
    gfx::set_text_style(1, 0, 4);
    gfx::set_text_align(c.h, c.v);
    gfx::draw_text_at(100, 50, "B");
    EXPECT_EQ(bounds(), c.box) << int(c.h) << "," << int(c.v);
  }
}

TEST_F(FontEngine, DrawingLeavesThePenAfterTheLastGlyph) {
  gfx::move_to(10, 20);
  gfx::draw_text("AB");
  gfx::draw_text("A");
  // The pen goes from 10 to 15 after A and to 18 after B; the next caret has its tip 2 right and 4
  // up.
  EXPECT_EQ(pixel(10 + 8 + 2, 16), 15);
  EXPECT_EQ(gfx::text_width("A"), 5);
}

TEST_F(FontEngine, NothingIsDrawnWithoutAValidFontOrText) {
  for (int font : {0, 2, -1}) {
    gfx::set_text_style(static_cast<std::int16_t>(font), 0, 4);
    gfx::draw_text_at(50, 50, "AB");
    EXPECT_EQ(gfx::text_width("AB"), 0);
  }
  gfx::set_text_style(1, 0, 4);
  gfx::draw_text_at(50, 50, "");
  EXPECT_TRUE(lit().empty());
}

TEST_F(FontEngine, ScaleZeroCollapsesEveryGlyphToItsOrigin) {
  gfx::set_text_style(1, 0, 2);
  gfx::draw_text_at(30, 30, "AB");
  EXPECT_EQ(lit(), (PixelSet{{30, 30}}));
}

TEST_F(FontEngine, ASecondRegistrationGetsTheNextNumber) {
  EXPECT_EQ(gfx::register_font(font_), 2);
  gfx::set_text_style(2, 0, 4);
  EXPECT_EQ(gfx::text_width("AB"), 8);
}

TEST_F(FontEngine, DamagedFontsAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
  } const cases[] = {
      {"signature", [](Bytes& b) { b[2] = 0x09; }},
      {"no end of description",
       [](Bytes& b) {
         // Removes the end mark; the signature is put back so that it is not the reason for the
         // refusal.
         b.assign(300, 'x');
         b[0] = 0x50, b[1] = 0x4B, b[2] = 0x08, b[3] = 0x08;
       }},
      {"stroke header mark", [](Bytes& b) { b[0x40] = '-'; }},
      {"header beyond the data", [](Bytes& b) { put_word(b, 19, 0x7000); }},
      {"glyph offset beyond the data", [](Bytes& b) { put_word(b, 0x40 + 16, 0x4000); }},
      {"stroke offset beyond the data", [](Bytes& b) { put_word(b, 0x40 + 5, 0x6000); }},
      {"glyphs beyond code 255", [](Bytes& b) { b[0x40 + 4] = 255; }},
      {"truncated", [](Bytes& b) { b.resize(0x44); }},
      {"empty", [](Bytes& b) { b.clear(); }},
  };
  for (const auto& c : cases) {
    Bytes damaged = tiny_font();
    c.damage(damaged);
    EXPECT_EQ(gfx::register_font(damaged), gfx::FONT_ERROR_FORMAT) << c.what;
  }
  // Number 2 is still free, so the refused fonts took none.
  EXPECT_EQ(gfx::register_font(font_), 2);
}

TEST_F(FontEngine, NoHeapForTheEntryIsAMemoryError) {
  platform::set_heap_limit(platform::heap_in_use());
  EXPECT_EQ(gfx::register_font(font_), gfx::FONT_ERROR_MEMORY);
}

}  // namespace
