/*
 * Drives the gfx screen, palette and keyboard functions and checks the result on the test
 * platform: pixels, the DAC registers and whether the text screen shows. Input goes the other way,
 * as keys pushed through the testkit and read back through gfx. The tests also pin what a call
 * must leave alone, such as an already active graphics mode, the palette during a clear, or a key
 * that is half read.
 */
#include "graphics/screen.h"

#include <algorithm>

#include "fixture.h"
#include "graphics/shapes.h"
#include "platform/platform.h"

namespace {

using Screen = GraphicsTest;
namespace tk = platform::testkit;

static_assert(gfx::max_long(-5, 3) == 3 && gfx::min_long(-5, 3) == -5);
static_assert(gfx::max_long(7, 7) == 7 && gfx::min_long(7, 7) == 7);

TEST_F(Screen, ModeSwitchesHappenOnceEachWay) {
  start();
  gfx::leave_graphics_mode();
  ASSERT_TRUE(tk::text_screen_shown());
  gfx::leave_graphics_mode();  // without a graphics mode: nothing to switch
  EXPECT_TRUE(tk::text_screen_shown());

  gfx::enter_graphics_mode();
  EXPECT_FALSE(tk::text_screen_shown());
  gfx::set_color(5);
  gfx::fill_rect(0, 0, 3, 3);
  // A second enter while graphics are active must not clear the picture. The pixel at 3,3 also
  // shows that fill_rect includes its far corner.
  gfx::enter_graphics_mode();
  EXPECT_EQ(pixel(3, 3), 5);
  EXPECT_TRUE(gfx::state().graphics_active);
}

TEST_F(Screen, ClearScreenPaintsColourZeroAndLeavesThePalette) {
  gfx::Palette palette{};
  palette[3] = 40;
  gfx::set_palette(palette);
  std::fill_n(gfx::screen_base(), 64000, 9);
  gfx::clear_screen();
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(platform::dac()[3], 40);
}

// Bytes 765 to 767 are the three components of colour 255. The call has to leave them as read
// beforehand, while bytes 0 to 764 take the new values.
TEST_F(Screen, SetPaletteLoadsEveryRegisterButTheLast) {
  const std::uint8_t before[3] = {platform::dac()[765], platform::dac()[766], platform::dac()[767]};
  gfx::Palette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
  palette[765] = palette[766] = palette[767] = 63 - before[0] / 2;
  gfx::set_palette(palette);
  for (std::size_t i = 0; i < 765; ++i) ASSERT_EQ(platform::dac()[i], i % 64) << i;
  EXPECT_EQ(platform::dac()[765], before[0]);
  EXPECT_EQ(platform::dac()[766], before[1]);
  EXPECT_EQ(platform::dac()[767], before[2]);
}

TEST_F(Screen, TheColourStartsWhite) { EXPECT_EQ(gfx::get_color(), 15); }

TEST_F(Screen, FlushDiscardsWaitingKeysAndReadKeyGivesExtendedKeysInTwoBytes) {
  tk::push_key('a');
  tk::push_extended_key(72);
  ASSERT_TRUE(gfx::key_waiting());
  EXPECT_EQ(gfx::read_key(), 'a');
  EXPECT_EQ(gfx::read_key(), 0);
  EXPECT_EQ(gfx::read_key(), 72);
  tk::push_key('b');
  gfx::flush_keyboard();
  EXPECT_FALSE(gfx::key_waiting());
}

}  // namespace

namespace {

TEST_F(Screen, AFlushTracesTheKeysItDrops) {
  start({.trace = true});
  gfx::flush_keyboard();
  EXPECT_TRUE(tk::trace_lines().empty()) << "nothing dropped, nothing traced";
  tk::push_key('a');
  tk::push_extended_key(72);
  tk::push_extended_key(80);
  tk::push_key(13);
  EXPECT_EQ(gfx::read_key(), 'a');
  EXPECT_EQ(gfx::read_key(), 0);  // Up half read: its scan code stays
  // Emptied here so that the comparison below sees only what the flush records.
  tk::clear_trace();
  gfx::flush_keyboard();
  const std::vector<std::string> expected = {R"({"ev":"flush","codes":[0,80,13]})"};
  EXPECT_EQ(tk::trace_lines(), expected);
  EXPECT_EQ(gfx::read_key(), 72);
  EXPECT_FALSE(gfx::key_waiting());
}

}  // namespace
