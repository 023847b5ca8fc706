// Registering the built-in font, refusing damaged copies of it, and measuring
// texts in it.
#include <vector>

#include "font_bytes.h"
#include "screen_fixture.h"
#include "services/main_font.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes copy() { return Bytes(fonttest::data().begin(), fonttest::data().end()); }

class FontRegisterTest : public FontScreenTest {};

TEST_F(FontRegisterTest, BuiltInFontRegistersAsTheNextNumber) {
  // The fixture has already registered the font once. The same bytes given again are not
  // recognised as a repeat and take the next number.
  EXPECT_EQ(font, 1);
  EXPECT_EQ(gfx::register_font(assets::MAIN_FONT_DATA), 2);
}

TEST_F(FontRegisterTest, InitMainFontKeepsTheNumber) {
  // Without the reset the fixture's registration would still count, and the font would become
  // number 2.
  gfx::reset_text_state();
  services::init_main_font();
  EXPECT_EQ(services::main_font, 1);
  gfx::set_text_style(services::main_font, 0, 4);
  EXPECT_GT(gfx::text_width("A"), 0);
}

// Each entry spoils one thing in a fresh copy, so a refusal can be put down to that change.
struct Damage {
  const char* what;
  void (*apply)(Bytes&);
};

const Damage DAMAGES[] = {
    {"first signature byte", [](Bytes& b) { b[0] = 'Q'; }},
    {"last signature byte", [](Bytes& b) { b[3] = 0x09; }},
    {"no 1Ah up to offset 256",
     [](Bytes& b) {
       // Every 1Ah in the searched range has to go, or a later one would be taken for the end of
       // the description.
       for (std::size_t i = 4; i <= 256; ++i)
         if (b[i] == 0x1A) b[i] = ' ';
     }},
    {"stroke header without \"+\"", [](Bytes& b) { b[128] = '-'; }},
    {"header_size past the end",
     [](Bytes& b) {
       const std::size_t e = fonttest::description_end();
       b[e + 1] = 0xFF;
       b[e + 2] = 0xFF;
     }},
    {"a glyph offset outside the data",
     [](Bytes& b) {
       // The glyph offsets start at 128 + 16 with two bytes each, so this is entry 10, code 33.
       // Low byte first, it becomes FFF0h, or 65520.
       const std::size_t at = 128 + 16 + 2 * 10;
       b[at] = 0xF0;
       b[at + 1] = 0xFF;
     }},
    {"data cut after the stroke header", [](Bytes& b) { b.resize(128 + 16); }},
    {"only the signature", [](Bytes& b) { b.resize(4); }},
};

TEST_F(FontRegisterTest, DamagedCopiesAreNotFonts) {
  gfx::reset_text_state();
  std::vector<Bytes> kept;  // the engine may keep pointers into what it accepted
  for (const Damage& d : DAMAGES) {
    SCOPED_TRACE(d.what);
    // When kept grows, the inner vectors are moved and their bytes stay where they are, so
    // pointers into earlier copies remain valid.
    kept.push_back(copy());
    d.apply(kept.back());
    EXPECT_EQ(gfx::register_font(kept.back()), gfx::FONT_ERROR_FORMAT);
  }
  // None of them counted: the real font is still number 1.
  EXPECT_EQ(gfx::register_font(assets::MAIN_FONT_DATA), 1);
}

TEST_F(FontRegisterTest, TextHeightIsTopPlusDescenderTimesScale) {
  const std::string a = cp("А");
  EXPECT_EQ(gfx::text_height(a), 5);
  gfx::set_text_style(font, 0, 8);
  EXPECT_EQ(gfx::text_height(a), 10);
  // Size 4 is scale 1, giving 7 - 2 = 5. Sizes that are not a multiple of 4 round down: 10 still
  // gives scale 2.
  gfx::set_text_style(font, 0, 10);
  EXPECT_EQ(gfx::text_height(a), 10);
  EXPECT_EQ(gfx::text_height(""), 0);
}

TEST_F(FontRegisterTest, TextWidthIsTheSumOfTheAdvances) {
  EXPECT_EQ(gfx::text_width(cp("Щ")), 6);
  for (const char* s : {"Алгоритмы. Часть 1", "ВЫХОД", "дисплeя", "Съешь 128 ёжиков!"}) {
    SCOPED_TRACE(s);
    const std::string t = cp(s);
    int sum = 0;
    // The unsigned type matters: Cyrillic codes lie above 7Fh and could turn negative as plain
    // char, giving a wrong table index.
    for (unsigned char c : t) sum += fonttest::width_entry(c);
    gfx::set_text_style(font, 0, 4);
    EXPECT_EQ(gfx::text_width(t), sum);
    gfx::set_text_style(font, 0, 8);
    EXPECT_EQ(gfx::text_width(t), 2 * sum);
  }
}

TEST_F(FontRegisterTest, BytesOutsideTheFontTakeNoRoom) {
  const std::string plain = cp("АБ");
  // The font covers codes 23 to 254, so FFh and 16h lie just outside its two ends.
  const std::string odd = cp("А") + "\xFF\x16\x01" + cp("Б");
  EXPECT_EQ(gfx::text_width(odd), gfx::text_width(plain));
  gfx::set_text_align(0, 0);
  gfx::set_color(15);
  clear();
  gfx::draw_text_at(10, 20, plain);
  const auto plain_ink = ink_bounds();
  clear();
  gfx::draw_text_at(10, 20, odd);
  EXPECT_EQ(ink_bounds(), plain_ink);
}

}  // namespace
