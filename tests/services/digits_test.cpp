/*
 * Checks digit drawing, glyph lookup, the grade scale, the grade panel and the verdict pause by
 * running them on a headless machine and comparing trace lines, tick counts and the keys left
 * over. The fixture builds a new machine before each test. The trace keeps growing as things are
 * drawn, so the loops that draw several cases clear it or rebuild the machine before each case.
 */
#include "services/digits.h"

#include "assets/stored_images.h"
#include "machine.h"

namespace {

class Digits : public ::testing::Test {
 protected:
  void SetUp() override { fresh_machine(); }
};

// Spells the whole trace line, field order included, because the tests compare complete strings.
std::string image_event(const std::string& name, int x, int y) {
  return "{\"ev\":\"image\",\"name\":\"" + name + "\",\"x\":" + std::to_string(x) +
         ",\"y\":" + std::to_string(y) + ",\"key\":1}";
}

TEST_F(Digits, GlyphsStandOnePixelApartWithTheirBottomsOnTheRow) {
  // The glyphs of "12" advance 6 and 8 pixels, 14 together. Align 0 starts at x = 100, align 2
  // moves left by all 14 to 86, and align 1 by half to 93. Row 50 is the bottom row: 12 rows from
  // y = 39 end there, as do 13 from 38. In "2a+3" the letter takes no space.
  struct Case {
    std::uint8_t align;
    const char* text;
    std::vector<std::string> images;
  } const cases[] = {
      {0, "12", {image_event("DIGIT_GLYPHS[1]", 100, 39), image_event("DIGIT_GLYPHS[2]", 106, 39)}},
      {2, "12", {image_event("DIGIT_GLYPHS[1]", 86, 39), image_event("DIGIT_GLYPHS[2]", 92, 39)}},
      {1, "12", {image_event("DIGIT_GLYPHS[1]", 93, 39), image_event("DIGIT_GLYPHS[2]", 99, 39)}},
      // "5" is the one glyph of 13 rows: it rises a row above the others.
      {0, "5", {image_event("DIGIT_GLYPHS[5]", 100, 38)}},
      {0,
       "2a+3",
       {image_event("DIGIT_GLYPHS[2]", 100, 39), image_event("DIGIT_GLYPHS[+]", 108, 39),
        image_event("DIGIT_GLYPHS[3]", 117, 39)}},
      {0, "abc", {}},
  };
  for (const auto& c : cases) {
    tk::clear_trace();
    services::draw_digit_string(100, 50, c.align, c.text);
    EXPECT_EQ(trace_of("image"), c.images) << c.text << " align " << int(c.align);
    // One digits event is expected per call, even for "abc", which draws no image.
    ASSERT_EQ(trace_of("digits").size(), 1u);
  }
}

TEST_F(Digits, EveryGlyphCharacterHasItsImage) {
  for (char c : std::string("0123456789+-*/=")) {
    const auto* glyph = assets::digit_glyph(c);
    ASSERT_NE(glyph, nullptr) << c;
    EXPECT_EQ(glyph->name, std::string("DIGIT_GLYPHS[") + c + "]");
  }
  EXPECT_EQ(assets::digit_glyph('a'), nullptr);
  EXPECT_EQ(assets::digit_glyph(' '), nullptr);
}

TEST_F(Digits, TheGradeFollowsTheNumberOfErrors) {
  // Two errors cost one grade: 1 and 2 give '4', 5 and 6 give '2', and from 7 on it stays '1'. A
  // negative count gets the lowest grade, not the best.
  const std::pair<std::int16_t, char> cases[] = {{0, '5'},  {1, '4'}, {2, '4'}, {3, '3'},
                                                 {4, '3'},  {5, '2'}, {6, '2'}, {7, '1'},
                                                 {12, '1'}, {-1, '1'}};
  for (auto [errors, grade] : cases) EXPECT_EQ(services::grade_for(errors), grade) << errors;
}

TEST_F(Digits, ShowGradeDrawsThePanelBothNumbersAndWaitsForANewKey) {
  struct Case {
    std::int16_t errors;
    const char* shown;
    const char* grade;
  } const cases[] = {{0, "0", "5"}, {2, "2", "4"}, {6, "6", "2"}, {7, "7", "1"}, {12, "12", "1"}};
  for (const auto& c : cases) {
    fresh_machine();
    tk::push_key('x');  // typed before the grade: thrown away
    std::string error;
    // The delay lets 'y' arrive after the stale 'x' has been dropped, so it is what ends the wait.
    ASSERT_TRUE(tk::load_key_script("wait 5 \"y\"", error)) << error;
    services::show_grade(c.errors);
    EXPECT_EQ(trace_of("image").front(),
              R"({"ev":"image","name":"GRADE_PANEL","x":97,"y":55,"key":15})");
    const auto digits = trace_of("digits");
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(digits[0],
              std::string(R"({"ev":"digits","x":187,"y":84,"align":0,"text":")") + c.shown + "\"}");
    EXPECT_EQ(digits[1], std::string(R"({"ev":"digits","x":187,"y":104,"align":0,"text":")") +
                             c.grade + "\"}");
    ASSERT_EQ(tk::keys_in_buffer(), 1u);  // the new key stays for whoever reads next
    EXPECT_EQ(gfx::read_key(), 'y');
  }
}

TEST_F(Digits, VerdictPauseLastsAHundredAndOneTicksOrEndsAtAKey) {
  std::uint32_t before = tk::peek_ticks();
  services::verdict_pause();
  EXPECT_EQ(tk::peek_ticks() - before, 101u);

  std::string error;
  ASSERT_TRUE(tk::load_key_script("wait 10 Esc", error)) << error;
  before = tk::peek_ticks();
  services::verdict_pause();
  const std::uint32_t lasted = tk::peek_ticks() - before;
  // The key is due after ten ticks; one tick either way is allowed.
  EXPECT_GE(lasted, 9u);
  EXPECT_LE(lasted, 11u);
  EXPECT_EQ(tk::keys_in_buffer(), 1u);
}

}  // namespace
