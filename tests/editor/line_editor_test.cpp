/*
 * Feeds keys to the line editor and checks what can be seen from outside: text, exit key, screen,
 * heap and time. A table covers ordinary input, where the editor must restore the screen before it
 * returns. To see the field itself, other tests end the run in the middle, with F10 or the tick
 * limit of the test machine, and look at the screen left behind. Comparisons use the baselines
 * taken by start(), so a test that needs a special machine calls start() again before it draws or
 * edits.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "graphics/image.h"
#include "text/cp866.h"

namespace editor_test {
namespace {

using services::EXIT_CONFIRM;
using services::EXIT_DOWN;
using services::EXIT_ENTER;
using services::EXIT_ESC;
using services::EXIT_F1;
using services::EXIT_LEFT;
using services::EXIT_PLUS;
using services::EXIT_RIGHT;
using services::EXIT_UP;

constexpr LineVariant GLYPH = LineVariant::GLYPH_LINE;
constexpr LineVariant FONT = LineVariant::FONT_LINE;
constexpr LineVariant FONT_F1 = LineVariant::FONT_LINE_F1;

// One row of the table: the field and its keys, then the expected text and exit key. The field
// what names the row in failure messages.
struct Case {
  const char* what;
  LineVariant variant;
  int x, max_len;
  std::string initial;
  std::vector<std::uint16_t> keys;
  std::string text;
  std::uint8_t exit_key;
};

// std::string does not convert implicitly from a string_view, so the CP866 literals need this step
// to fill a std::string member.
std::string cp(std::string_view s) { return std::string(s); }

const std::vector<Case>& cases() {
  // The rows at the right edge pin the limit: x plus the width of the cells must stay below 320.
  // In the font, 307 + 2 * 6 = 319 still fits, while 308 + 12 = 320 does not, so one character
  // remains. With glyphs the same border lies between 297 + 2 * 11 = 319 and 298 + 22 = 320.
  static const std::vector<Case> table = {
      // FONT_LINE: every key above 32 through the key mapping; Enter confirms.
      {"q shows Й", FONT, 30, 2, "", typed("q") + std::vector{ENTER}, cp("Й"_cp866), EXIT_CONFIRM},
      {"я gives Я", FONT, 30, 2, "", typed("я"_cp866) + std::vector{ENTER}, cp("Я"_cp866),
       EXIT_CONFIRM},
      {"7 stays 7", FONT, 30, 2, "", typed("7") + std::vector{ENTER}, "7", EXIT_CONFIRM},
      {"Esc keeps the typed text", FONT, 30, 2, "", typed("12") + std::vector{ESC}, "12", EXIT_ESC},
      {"Esc keeps an edited initial text", FONT, 30, 2, "5",
       std::vector{BACKSPACE} + typed("3") + std::vector{ESC}, "3", EXIT_ESC},
      {"Backspace on an empty field",
       FONT,
       30,
       2,
       "",
       {BACKSPACE, BACKSPACE, ENTER},
       "",
       EXIT_CONFIRM},
      {"Backspace after 1 2 3", FONT, 30, 3, "", typed("123") + std::vector{BACKSPACE, ENTER}, "12",
       EXIT_CONFIRM},
      {"a full field refuses more", FONT, 30, 2, "", typed("123") + std::vector{ENTER}, "12",
       EXIT_CONFIRM},
      {"the initial text counts", FONT, 30, 2, "4", typed("23") + std::vector{ENTER}, "42",
       EXIT_CONFIRM},
      {"max_len 0 takes nothing", FONT, 30, 0, "", typed("5") + std::vector{ENTER}, "",
       EXIT_CONFIRM},
      {"max_len 0 Up", FONT, 30, 0, "", {UP}, "", EXIT_UP},
      {"max_len 0 Esc", FONT, 30, 0, "", {ESC}, "", EXIT_ESC},
      {"Up", FONT, 30, 2, "", typed("1") + std::vector{UP}, "1", EXIT_UP},
      {"Down", FONT, 30, 2, "", typed("1") + std::vector{DOWN}, "1", EXIT_DOWN},
      {"Right", FONT, 30, 2, "", {RIGHT}, "", EXIT_RIGHT},
      {"Left", FONT, 30, 2, "", {LEFT}, "", EXIT_LEFT},
      {"F1 is no exit, + is a character", FONT, 30, 2, "",
       std::vector{F1} + typed("+") + std::vector{ENTER}, "+", EXIT_CONFIRM},
      {"space, Tab, Home are ignored",
       FONT,
       30,
       2,
       "",
       {SPACE, TAB, HOME, '1', ENTER},
       "1",
       EXIT_CONFIRM},
      // cell 6: the last character must end left of x = 320.
      {"x 307 takes two", FONT, 307, 5, "", typed("123") + std::vector{ENTER}, "12", EXIT_CONFIRM},
      {"x 308 takes one", FONT, 308, 5, "", typed("123") + std::vector{ENTER}, "1", EXIT_CONFIRM},

      // FONT_LINE_F1: Enter gives 0, F1 and "+" end the input.
      {"+ ends, not added", FONT_F1, 60, 3, "", typed("4+"), "4", EXIT_PLUS},
      {"F1 ends", FONT_F1, 60, 3, "", typed("4") + std::vector{F1}, "4", EXIT_F1},
      {"Enter gives 0", FONT_F1, 60, 3, "7", typed("q") + std::vector{ENTER}, cp("7Й"_cp866),
       EXIT_ENTER},
      {"F1 Esc", FONT_F1, 60, 3, "", {ESC}, "", EXIT_ESC},

      // GLYPH_LINE: digits and the five signs only; cell 11.
      {"1 a + 2 = at x 100", GLYPH, 100, 3, "", typed("1a+2=") + std::vector{ENTER}, "1+2",
       EXIT_ENTER},
      {"every glyph character", GLYPH, 0, 15, "", typed("0123456789+-*/=") + std::vector{ENTER},
       "0123456789+-*/=", EXIT_ENTER},
      {"letters are ignored", GLYPH, 100, 3, "", typed("qя .,"_cp866) + std::vector{ENTER}, "",
       EXIT_ENTER},
      {"F1 is ignored", GLYPH, 100, 3, "", std::vector{F1} + typed("5") + std::vector{ESC}, "5",
       EXIT_ESC},
      {"glyph Backspace",
       GLYPH,
       100,
       3,
       "12",
       {BACKSPACE, BACKSPACE, BACKSPACE, ENTER},
       "",
       EXIT_ENTER},
      {"glyph Down", GLYPH, 100, 3, "", {DOWN}, "", EXIT_DOWN},
      {"x 297 takes two", GLYPH, 297, 5, "", typed("123") + std::vector{ENTER}, "12", EXIT_ENTER},
      {"x 298 takes one", GLYPH, 298, 5, "", typed("123") + std::vector{ENTER}, "1", EXIT_ENTER},
  };
  return table;
}

// Each row ends by an ordinary exit, so afterwards the screen and the heap must equal the
// baselines, no key may be left over and the owner must not have been asked to stop.
TEST_F(EditorTest, KeySequencesGiveTextAndExitKeyAndLeaveNoTrace) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    // A new machine for each row keeps keys or pixels left by a failing one out of the next.
    start({});
    const Outcome out = edit(c.variant, c.x, 60, c.max_len, c.initial, c.keys);
    ASSERT_FALSE(out.ended);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.exit_key, c.exit_key);
    EXPECT_EQ(tk::keys_in_buffer(), 0u);
    EXPECT_TRUE(snapshot() == before) << "field area not restored";
    EXPECT_EQ(platform::heap_in_use(), heap_before);
    EXPECT_EQ(owner.stops, 0);
  }
}

// Pins the cell width of 6 that the pixel positions in the tests below are computed from.
TEST_F(EditorTest, FontCellIsTheWidthOfShcha) {
  gfx::set_text_style(services::main_font, 0, 4);
  EXPECT_EQ(gfx::text_width("Щ"_cp866), 6);
}

// Rows y..y+h and the columns of one cell differ from the background somewhere.
bool cell_drawn(const Screen& s, const Screen& bg, int x, int width, int y, int h) {
  // Rows include y + h, but columns end before x + width, so neighbouring cells do not overlap: x
  // 100 with width 6 covers 100 to 105, and the next cell begins at 106. A single differing pixel
  // is enough.
  for (int yy = y; yy <= y + h; ++yy)
    for (int xx = x; xx < x + width; ++xx)
      if (pixel(s, xx, yy) != pixel(bg, xx, yy)) return true;
  return false;
}

// The rectangle includes both corners; what lies inside it is not looked at.
bool same_outside(const Screen& s, const Screen& bg, int x1, int y1, int x2, int y2) {
  for (int y = 0; y < platform::SCREEN_HEIGHT; ++y)
    for (int x = 0; x < platform::SCREEN_WIDTH; ++x)
      if ((x < x1 || x > x2 || y < y1 || y > y2) && pixel(s, x, y) != pixel(bg, x, y)) return false;
  return true;
}

TEST_F(EditorTest, TypedCharactersStandInTheirCellsAndBackspaceClearsTheCell) {
  // F10 ends the program without the final restore, so the screen at stop
  // shows the field as the pupil saw it.
  const Outcome out = edit(FONT, 100, 80, 4, "", typed("123") + std::vector{BACKSPACE, F10});
  ASSERT_TRUE(out.ended);
  ASSERT_EQ(owner.stops, 1);
  const Screen& s = owner.screen_at_stop;
  EXPECT_TRUE(cell_drawn(s, before, 100, 6, 80, 10));
  EXPECT_TRUE(cell_drawn(s, before, 106, 6, 80, 10));
  EXPECT_FALSE(cell_drawn(s, before, 112, 6, 80, 10)) << "third cell keeps the 3";
  // Two characters fill columns 100 to 111. The cursor after them would stand at column 112, so
  // this also shows that it was taken off the screen before the stop.
  EXPECT_TRUE(same_outside(s, before, 100, 80, 111, 90));
}

TEST_F(EditorTest, BackspaceClearsTheCellBeforeTheCursorBlinksAgain) {
  // The run ends 5 ticks later, while the cursor is shown after the 2.
  tk::TestMachine m;
  // The limit is part of the machine and has to be set before start().
  m.linger_ticks = 5;
  start(m);
  const Outcome out = edit(FONT, 100, 80, 4, "", typed("123") + std::vector{BACKSPACE});
  ASSERT_TRUE(out.ended);
  const Screen s = snapshot();
  EXPECT_EQ(pixel(s, 112, 85), 15) << "cursor at the third cell";
  // Begins at 114 because the cursor itself covers columns 112 and 113.
  EXPECT_FALSE(cell_drawn(s, before, 114, 5, 80, 10)) << "rest of the third cell";
  EXPECT_TRUE(cell_drawn(s, before, 106, 6, 80, 10));
}

TEST_F(EditorTest, InitialTextIsDrawnAndTheCursorFollowsIt) {
  const Outcome out = edit(FONT, 100, 80, 4, "12", typed("3") + std::vector{F10});
  ASSERT_TRUE(out.ended);
  const Screen& s = owner.screen_at_stop;
  for (int cell = 0; cell < 3; ++cell)
    EXPECT_TRUE(cell_drawn(s, before, 100 + 6 * cell, 6, 80, 10)) << cell;
  // Three characters end at column 117, so from 118 on neither a fourth character nor a cursor may
  // be seen.
  EXPECT_FALSE(cell_drawn(s, before, 118, 7, 80, 10));
}

TEST_F(EditorTest, GlyphCharactersStandInElevenPixelCells) {
  const Outcome out = edit(GLYPH, 100, 80, 4, "", typed("7-") + std::vector{F10});
  ASSERT_TRUE(out.ended);
  const Screen& s = owner.screen_at_stop;
  EXPECT_TRUE(cell_drawn(s, before, 100, 11, 80, 12));
  EXPECT_TRUE(cell_drawn(s, before, 111, 11, 80, 12));
  // Two cells of 11 cover columns 100 to 121; the field is 13 rows high, 80 to 92.
  EXPECT_TRUE(same_outside(s, before, 100, 80, 121, 92));
}

// ---- traced drawing: cursor colour, text colour, glyph positions -----------

// The raw value of "key": in one trace line.
std::string field(const std::string& line, const std::string& key) {
  // The tag includes both quotes and the colon, so a search for x does not stop at x1. An absent
  // key gives an empty string, a quoted value comes back without its quotes, and a bare one runs
  // up to the next comma or closing brace: from {"x":30,"y":5} the key x yields 30.
  const std::string tag = "\"" + key + "\":";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return {};
  std::size_t end = at + tag.size();
  if (line[end] == '"') {
    const std::size_t close = line.find('"', end + 1);
    return line.substr(end + 1, close - end - 1);
  }
  while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
  return line.substr(at + tag.size(), end - at - tag.size());
}

// Keeps the order of the trace, so that index 0 is the first event of that kind.
std::vector<std::string> events(const std::string& ev) {
  std::vector<std::string> out;
  for (const std::string& line : tk::trace_lines())
    if (field(line, "ev") == ev) out.push_back(line);
  return out;
}

TEST_F(EditorTest, FontCursorIsWhiteAndTextUsesTheCallersColour) {
  tk::TestMachine m;
  m.trace = true;
  start(m);
  // Set after start(), which itself selects colour 15; a different value is needed to tell the
  // text from the cursor.
  gfx::set_color(4);
  const Outcome out = edit(FONT, 30, 51, 2, "", typed("q1") + std::vector{ENTER});
  // data() can serve as a C string here, because the encoded array is one byte longer than the
  // text and that byte is zero.
  EXPECT_EQ(out.text, "Й"_cp866.data() + std::string("1"));
  // The cursor is painted in 15, yet the caller must find its own colour unchanged afterwards.
  EXPECT_EQ(gfx::get_color(), 4);
  const auto fills = events("fill");
  // One fill is expected for the whole input, although the cursor moves on after each character.
  // Its rectangle is 2 columns by 11 rows.
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(field(fills[0], "x1") + "," + field(fills[0], "y1") + "," + field(fills[0], "x2") +
                "," + field(fills[0], "y2") + " colour " + field(fills[0], "color"),
            "30,51,31,61 colour 15");
  const auto texts = events("text");
  ASSERT_EQ(texts.size(), 2u);
  // The trace holds readable UTF-8, hence the plain literal, whereas the edited text above is
  // CP866.
  EXPECT_EQ(field(texts[0], "text"), "Й");
  EXPECT_EQ(field(texts[0], "x"), "30");
  EXPECT_EQ(field(texts[0], "y"), "59");
  // The second character stands one cell further: 30 + 6 = 36.
  EXPECT_EQ(field(texts[1], "x"), "36");
  for (const auto& t : texts) {
    EXPECT_EQ(field(t, "color"), "4");
    EXPECT_EQ(field(t, "scale"), "1");
  }
}

TEST_F(EditorTest, GlyphCursorTakesTheCurrentColourAndGlyphBottomsAlign) {
  tk::TestMachine m;
  m.trace = true;
  start(m);
  // Unlike the font field, the glyph field must paint its cursor in this colour, not in 15.
  gfx::set_color(9);
  const Outcome out = edit(GLYPH, 118, 52, 3, "", typed("15") + std::vector{ENTER});
  EXPECT_EQ(out.text, "15");
  const auto fills = events("fill");
  ASSERT_EQ(fills.size(), 1u);
  // The cursor of a glyph field is 2 columns by 13 rows: from (118, 52) it reaches 118 + 1 and 52
  // + 12.
  EXPECT_EQ(
      field(fills[0], "x2") + "," + field(fills[0], "y2") + " colour " + field(fills[0], "color"),
      "119,64 colour 9");
  const auto images = events("image");
  ASSERT_EQ(images.size(), 2u);
  // "1" is 12 rows high, "5" 13: both bottoms on row 52 + 12.
  EXPECT_EQ(field(images[0], "x") + "," + field(images[0], "y") + " key " + field(images[0], "key"),
            "118,53 key 1");
  // One cell of 11 to the right, 118 + 11 = 129, and at the top of the field because this digit
  // uses the full height.
  EXPECT_EQ(field(images[1], "x") + "," + field(images[1], "y"), "129,52");
}

// ---- stops: F10, Alt+X and a heap too small ---------------------------------

TEST_F(EditorTest, F10AndAltXStopThroughTheOwnerWithBothBlocksReleased) {
  // The stop keys must work the same in every variant, so the three variants are combined with
  // both keys.
  for (LineVariant v : {GLYPH, FONT, FONT_F1}) {
    for (std::uint16_t key : {F10, ALT_X}) {
      SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(v) << " key " << key);
      start({});
      // The two Enters behind the stop key are not meant for the editor; they give the check for
      // an empty keyboard something to find.
      const Outcome out = edit(v, 40, 40, 3, "", typed("12") + std::vector{key, ENTER, ENTER});
      ASSERT_TRUE(out.ended);
      EXPECT_EQ(out.end_code, 0);
      EXPECT_EQ(owner.stops, 1);
      // Measured inside stop(), so it proves that the blocks were released before the owner was
      // called and not merely during unwinding.
      EXPECT_EQ(owner.heap_at_stop, heap_before);
      EXPECT_EQ(platform::heap_in_use(), heap_before);
      EXPECT_TRUE(tk::text_screen_shown());
      EXPECT_EQ(tk::keys_in_buffer(), 0u) << "stop empties the keyboard";
    }
  }
}

// A field together with the sizes of the two blocks it needs: the saved background under the field
// and the one for the cursor.
struct HeapCase {
  LineVariant variant;
  int x, y, max_len;
  std::size_t save_under, cursor;  // bytes, from the field's rectangles
};

TEST_F(EditorTest, TooLittleHeapStopsInsteadOfAllocating) {
  // Each size is 4 bytes plus columns times rows. The field columns are max_len + 1 cells and one
  // more: (2 + 1) * 6 + 1 = 19 for the first row, (3 + 1) * 11 + 1 = 45 for the glyphs and (3 + 1)
  // * 6 + 1 = 25 for the last.
  const HeapCase heap_cases[] = {
      {FONT, 30, 51, 2, 4 + 19 * 11, 4 + 2 * 11},    // the ordering answer field
      {GLYPH, 118, 52, 3, 4 + 45 * 13, 4 + 2 * 13},  // a glyph field of three
      {FONT_F1, 60, 60, 3, 4 + 25 * 11, 4 + 2 * 11},
  };
  for (const HeapCase& c : heap_cases) {
    SCOPED_TRACE(static_cast<int>(c.variant));
    // One byte too few for the field block, then one too few for both together. For the first row
    // that is 212 and 238 bytes; the second budget has room for either block but not for the two
    // at once, so a block already taken must be given back.
    const std::size_t budgets[] = {c.save_under - 1, c.save_under + c.cursor - 1};
    for (std::size_t budget : budgets) {
      start({});
      // The limit counts the whole heap in use, so the budget is added to what the machine already
      // holds.
      platform::set_heap_limit(heap_before + budget);
      const Outcome out = edit(c.variant, c.x, c.y, c.max_len, "", typed("1") + std::vector{ENTER});
      ASSERT_TRUE(out.ended) << "budget " << budget;
      EXPECT_EQ(out.end_code, 0);
      EXPECT_EQ(owner.stops, 1);
      EXPECT_EQ(owner.heap_at_stop, heap_before);
      EXPECT_TRUE(owner.screen_at_stop == before) << "nothing drawn before the stop";
    }
    // Exactly enough for both blocks: the field works (the partial redraws,
    // which need a third block, are skipped) and the screen comes back whole.
    start({});
    // For the first row the two blocks come to 213 + 26 = 239 bytes above the baseline.
    platform::set_heap_limit(heap_before + c.save_under + c.cursor);
    const Outcome out = edit(c.variant, c.x, c.y, c.max_len, "", typed("1") + std::vector{ENTER});
    ASSERT_FALSE(out.ended);
    EXPECT_EQ(out.text, "1");
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(platform::heap_in_use(), heap_before);
  }
}

// ---- the blink and its timing -------------------------------------------------

TEST_F(EditorTest, KeysTypedAheadAreTakenWithoutWaiting) {
  // Time is measured in subticks, 16 to a tick, since a wait shorter than one tick would not show
  // in the tick counter.
  const std::uint64_t t0 = tk::clock_subticks();
  const Outcome out = edit(FONT, 30, 51, 2, "", typed("12") + std::vector{ENTER});
  EXPECT_EQ(out.text, "12");
  EXPECT_LT(tk::clock_subticks() - t0, 16u) << "less than one tick";
}

TEST_F(EditorTest, AKeyDuringTheBlinkEndsTheWaitAtOnce) {
  std::string error;
  // The script delivers Enter after 40 ticks, so edit() is given no keys of its own.
  ASSERT_TRUE(tk::load_key_script("wait 40 Enter", error)) << error;
  const std::uint32_t t0 = tk::peek_ticks();
  const Outcome out = edit(FONT, 30, 51, 2, "", {});
  ASSERT_FALSE(out.ended);
  EXPECT_EQ(out.exit_key, EXIT_CONFIRM);
  const std::uint32_t waited = tk::peek_ticks() - t0;
  // Tick 40 falls into a dark phase that lasts from 33 to 43. An editor that first finished its
  // phase would return at about tick 44, beyond the upper bound.
  EXPECT_GE(waited, 40u);
  EXPECT_LE(waited, 42u);
}

// The moments lie near the start and the end of four phases: shown during ticks 0 to 10, hidden
// from 11 to 21, shown from 22 to 32 and hidden from 33 to 43. A phase of clearly different length
// would fail at one of them.
TEST_F(EditorTest, WithoutKeysTheCursorBlinksElevenTicksOnAndElevenOff) {
  // The test machine ends the run after linger_ticks without a key; the
  // screen then shows the blink phase of that moment.
  const std::pair<std::uint32_t, bool> moments[] = {{2, true},   {9, true},  {12, false},
                                                    {21, false}, {24, true}, {31, true},
                                                    {34, false}, {43, false}};
  for (const auto& [ticks, shown] : moments) {
    SCOPED_TRACE(ticks);
    tk::TestMachine m;
    m.linger_ticks = ticks;
    start(m);
    const Outcome out = edit(FONT, 30, 51, 2, "", {});
    ASSERT_TRUE(out.ended);
    // The code 124 marks a run ended by the tick limit; a stop through the owner gives 0 in the
    // tests above.
    EXPECT_EQ(out.end_code, 124);
    const Screen s = snapshot();
    for (int y = 51; y <= 61; ++y) {
      EXPECT_EQ(pixel(s, 30, y) == 15 && pixel(s, 31, y) == 15, shown) << y;
      // While the cursor is hidden, the old background must be back, not just some colour other
      // than 15.
      if (!shown) {
        EXPECT_EQ(pixel(s, 30, y), pixel(before, 30, y));
      }
    }
    EXPECT_TRUE(same_outside(s, before, 30, 51, 31, 61));
    EXPECT_EQ(platform::heap_in_use(), heap_before) << "blocks released while unwinding";
  }
}

}  // namespace
}  // namespace editor_test
