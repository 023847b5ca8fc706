// The headless machine as the layers above see it: keys from a script on the
// virtual clock, shots before later keys, flush, linger, ticks and clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "platform/machine.h"
#include "replay/png.h"
#include "support/testing.h"
#include "text/cp866.h"

namespace platform {
namespace {

namespace tk = testkit;

// SetUp starts the machine with default options. A test that needs others (linger, clock, trace)
// starts it again in its own body, before it loads a script or pushes keys.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override { tk::start_headless_for_tests(); }

  // A script that does not load fails the test, but ASSERT_TRUE returns from this helper only, so
  // the calling test still runs on.
  void script(std::string_view text) {
    std::string error;
    ASSERT_TRUE(tk::load_key_script(text, error)) << error;
  }

  // Polls like the menu loop until a key comes; returns it, or -1 after max_polls.
  static int poll_for_key(int max_polls = 100000) {
    // read_key is called only after a poll has found a key, so it cannot block here. An extended
    // key gives 0 first; its scan code needs another read.
    for (int i = 0; i < max_polls; ++i)
      if (key_waiting()) return read_key();
    return -1;
  }

  // Whole ticks only: the division drops the sixteenths, so 50 subticks count as 3 ticks.
  static std::uint64_t ticks_since(std::uint64_t start) {
    return (tk::clock_subticks() - start) / SUBTICKS_PER_TICK;
  }
};

// Three keys make four reads, because Down counts once in the buffer but is read as 0 and then
// scan code 80. Esc is due 5 ticks after the first poll.
TEST_F(Headless, KeysTypedTogetherWaitInTheBuffer) {
  script("Down \"a\" Enter wait 5 Esc");
  ASSERT_TRUE(key_waiting());
  EXPECT_EQ(tk::keys_in_buffer(), 3u);
  const std::uint64_t start = tk::clock_subticks();
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), 80);
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(read_key(), 13);
  EXPECT_EQ(tk::clock_subticks(), start) << "reading waiting keys takes no time";
  EXPECT_EQ(poll_for_key(), 27);
  EXPECT_EQ(ticks_since(start), 5u);
}

// "1" is due 3 ticks after the first poll and "2" at 3 + 4 = 7. The 10 extra ticks take the clock
// to 13, so "2" is already there on the next poll.
TEST_F(Headless, WaitsAreCumulativeFromTheFirstPoll) {
  tk::advance_ticks(1000);  // before the first poll: no script time yet
  script("wait 3 \"1\" wait 4 \"2\"");
  const std::uint64_t start = tk::clock_subticks();
  EXPECT_EQ(poll_for_key(), '1');
  EXPECT_EQ(ticks_since(start), 3u);
  tk::advance_ticks(10);  // the program was busy past the second wait
  ASSERT_TRUE(key_waiting());
  EXPECT_EQ(read_key(), '2');
}

TEST_F(Headless, EachEmptyPollAndTickReadingMovesTheClockOneSixteenth) {
  const std::uint64_t start = tk::clock_subticks();
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(tk::clock_subticks(), start + 1);
  // This reading and the 15 in the loop move the clock 16 sixteenths, so the next reading falls
  // exactly one tick later wherever in a tick the test began.
  const std::uint32_t t0 = read_ticks();
  for (int i = 0; i < 15; ++i) read_ticks();
  EXPECT_EQ(read_ticks(), t0 + 1);
  tk::push_key('x');
  EXPECT_TRUE(key_waiting());
  // 18 is one empty poll plus 1 + 15 + 1 tick readings.
  EXPECT_EQ(tk::clock_subticks(), start + 18) << "a poll that finds a key takes no time";
}

TEST_F(Headless, AWaitForAKeyOrATickGoesStraightToItsEnd) {
  script("wait 4294967295 F10");
  const std::uint64_t start = tk::clock_subticks();
  wait_for_key();
  EXPECT_EQ(read_key(), 0) << "a wait for a key goes straight to the end of the script's wait";
  EXPECT_EQ(tk::clock_subticks() - start, 4294967295u * SUBTICKS_PER_TICK);
  EXPECT_EQ(read_key(), 68);

  const std::uint32_t t0 = read_ticks();
  const std::uint64_t at = tk::clock_subticks();
  EXPECT_EQ(wait_tick_change(), t0 + 1);
  EXPECT_EQ(tk::clock_subticks(), (at / SUBTICKS_PER_TICK + 1) * SUBTICKS_PER_TICK);
  // A step due before the next tick: the reading stops there.
  for (int i = 0; i < 8; ++i) read_ticks();
  script("wait 1 \"k\"");
  EXPECT_EQ(read_ticks(), t0 + 1);  // the script's time starts 8/16 into the tick
  EXPECT_EQ(wait_tick_change(), t0 + 2);
  EXPECT_EQ(wait_tick_change(), t0 + 2);
  EXPECT_EQ(tk::clock_subticks() % SUBTICKS_PER_TICK, 8u) << "where \"k\" is due";
  EXPECT_TRUE(key_waiting());
}

// idle holds the keys after it through a pause and through the keys typed
// ahead, then gives them as soon as the program waits for a key.
TEST_F(Headless, IdleWaitsOutPausesAndTypedKeys) {
  script("\"7\" \"6\" idle \"8\" wait 5 \"9\"");
  EXPECT_EQ(read_key(), '7');
  EXPECT_TRUE(key_waiting()) << "a key typed ahead is not idle";
  EXPECT_EQ(read_key(), '6');
  const std::uint64_t start = tk::clock_subticks();
  EXPECT_FALSE(wait_ticks_or_key(101)) << "no key comes into a pause";
  EXPECT_GE(ticks_since(start), 100u);
  const std::uint64_t after_pause = tk::clock_subticks();
  EXPECT_EQ(read_key(), '8');
  EXPECT_LE(tk::clock_subticks() - after_pause, 1u);
  EXPECT_EQ(read_key(), '9');
  EXPECT_EQ(ticks_since(after_pause), 5u) << "a wait after idle counts from it";
}

// With nothing typed, read_key itself moves the clock to the key. The scan code is the second half
// of the same key, so reading it adds no time and the total stays at 20 ticks.
TEST_F(Headless, ReadKeyWaitsOnTheVirtualClock) {
  script("wait 20 F10");
  const std::uint64_t start = tk::clock_subticks();
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), 68);
  EXPECT_EQ(ticks_since(start), 20u);
}

TEST_F(Headless, FlushDiscardsTheBufferButNotLaterScriptKeys) {
  script("\"ab\" wait 2 \"c\"");
  // This poll brings "a" and "b" into the buffer, so the flush has something to discard; "c" is
  // still 2 ticks away in the script.
  ASSERT_TRUE(key_waiting());
  flush_keys();
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(poll_for_key(), 'c');
}

// Once the 0 has been read the program is owed the scan code. A flush that dropped it would leave
// half a key, so 72 survives and only "q" goes.
TEST_F(Headless, FlushKeepsTheScanCodeOfAHalfReadExtendedKey) {
  tk::push_extended_key(72);
  tk::push_key('q');
  EXPECT_EQ(read_key(), 0);
  flush_keys();
  ASSERT_TRUE(key_waiting());
  EXPECT_EQ(read_key(), 72);
  EXPECT_FALSE(key_waiting());
}

TEST_F(Headless, AFullBufferLeavesTheRestOfTheScriptPending) {
  std::string many = "\"";
  // 70 letters are meant to overfill the buffer; the count is tied to KeyBuffer::CAPACITY and has
  // to grow if that does.
  for (int i = 0; i < 70; ++i) many += static_cast<char>('A' + i % 26);
  script(many + "\"");
  ASSERT_TRUE(key_waiting());
  EXPECT_EQ(tk::keys_in_buffer(), KeyBuffer::CAPACITY);
  EXPECT_FALSE(tk::push_key('!'));
  // Each read makes room for pending letters, so all 70 come out in order, without the refused
  // "!". substr(1) skips the opening quote; the closing one was added only to the script.
  std::string read;
  while (key_waiting()) read += static_cast<char>(read_key());
  EXPECT_EQ(read, many.substr(1));
}

// "z" is read at once, then the script's 10 ticks and the 40 of linger pass: 50 in all. The end of
// the run arrives as an exception, which lets the test look at the clock afterwards.
TEST_F(Headless, LingerEndsTheRunAfterTheScriptRunsOut) {
  tk::start_headless_for_tests({.linger_ticks = 40});
  script("\"z\" wait 10");
  const std::uint64_t start = tk::clock_subticks();
  EXPECT_EQ(read_key(), 'z');
  try {
    read_key();
    FAIL() << "read_key returned with nothing to read";
  } catch (const tk::ProcessEnded& e) {
    EXPECT_EQ(e.code, 124);
  }
  EXPECT_EQ(ticks_since(start), 50u);
}

TEST_F(Headless, TimeOfDayFollowsTheVirtualClockAcrossMidnight) {
  // Packs the time into one decimal number, HHMMSShh, so 23:59:59.00 is 23595900. Leading zeros
  // vanish: 504 is 0:00:05.04.
  const auto hmsh = [](TimeOfDay t) {
    return ((t.hour * 100 + t.minute) * 100 + t.second) * 100 + t.hundredths;
  };
  tk::start_headless_for_tests({.clock_seconds = 23 * 3600 + 59 * 60 + 59});
  EXPECT_EQ(hmsh(time_of_day()), 23595900);
  EXPECT_EQ(tk::peek_ticks(), 1573021u);  // 86399 s x 18.2065 ticks/s
  tk::advance_ticks(18);
  // 1573021 + 18 = 1573039 is the last tick of the day, and the next one wraps the count to 0.
  EXPECT_EQ(tk::peek_ticks(), TICKS_PER_DAY - 1);
  EXPECT_EQ(hmsh(time_of_day()), 23595999);
  tk::advance_ticks(1);
  EXPECT_EQ(tk::peek_ticks(), 0u);
  EXPECT_EQ(hmsh(time_of_day()), 4);  // 0:00:00.04, the set clock's part of a tick
  tk::advance_ticks(91);
  EXPECT_EQ(tk::peek_ticks(), 91u);
  EXPECT_EQ(hmsh(time_of_day()), 504);  // 91 ticks = 4.998 s
}

// The line goes in as CP866 bytes and is compared as UTF-8 text, so the test also covers that
// conversion.
TEST_F(Headless, EndProcessWritesTheExitEventLast) {
  tk::start_headless_for_tests({.trace = true});
  tk::push_key('k');
  write_text_line("Не найден файл algo.res"_cp866);
  EXPECT_THROW(end_process(2), tk::ProcessEnded);
  ASSERT_FALSE(tk::trace_lines().empty());
  EXPECT_EQ(tk::trace_lines().back(), R"({"ev":"exit","code":2})");
  EXPECT_EQ(tk::text_lines(), std::vector<std::string>{"Не найден файл algo.res"});
}

// Comparing whole encoded files checks the pixels and the palette together.
std::string png_string(const Screen& s) {
  const auto png = replay::encode_indexed_png(SCREEN_WIDTH, SCREEN_HEIGHT, s.pixels, s.dac);
  return {png.begin(), png.end()};
}

// Shots: the screen when the program next polls with nothing typed.
class HeadlessShots : public Headless {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(PLATFORM_TEST_TMP) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    tk::start_headless_for_tests(
        {.trace = true, .shots = replay::ShotFolder{dir_, replay::write_shot}});
  }

  // Compared as a string so that a failure prints little.
  std::string file(const std::string& name) const {
    // A missing file reads as an empty string, so the comparison fails instead of the test
    // crashing.
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The PNG of a screen whose first pixel is first and all others 0.
  static std::string png_with_first_pixel(std::uint8_t first) {
    // Uses the default palette, so it fits only tests that leave the DAC alone.
    Screen s{{}, default_dac()};
    s.pixels[0] = first;
    return png_string(s);
  }

  std::filesystem::path dir_;
};

TEST_F(HeadlessShots, AShotComesBeforeTheKeysAfterIt) {
  script("Down shot one Up wait 3 shot two");
  frame_buffer()[0] = 1;
  ASSERT_TRUE(key_waiting());  // Down; "one" must wait for an empty buffer
  EXPECT_FALSE(std::filesystem::exists(dir_ / "one.png"));
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), 80);
  frame_buffer()[0] = 2;       // the program answers Down
  ASSERT_TRUE(key_waiting());  // the shot is taken, then Up arrives
  EXPECT_EQ(file("one.png"), png_with_first_pixel(2));
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), 72);
  frame_buffer()[0] = 3;
  EXPECT_FALSE(key_waiting());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "two.png"));
  EXPECT_FALSE(wait_ticks_or_key(4));  // it sleeps to "wait 3"'s end, and takes the shot there
  EXPECT_EQ(file("two.png"), png_with_first_pixel(3));
  const std::vector<std::string> expected = {R"({"ev":"shot","name":"one"})",
                                             R"({"ev":"shot","name":"two"})"};
  EXPECT_EQ(tk::trace_lines(), expected);
}

TEST_F(HeadlessShots, ReadingTicksTakesNoShot) {
  script("shot s");
  read_ticks();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "s.png"));
  // Called only for its effect: polling the keyboard is what takes the shot.
  key_waiting();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "s.png"));
}

TEST_F(HeadlessShots, FinalShotIsTheGraphicsScreenBeforeTheTextScreen) {
  show_graphics_screen();
  frame_buffer()[0] = 7;
  // DAC components run from 0 to 63, so this makes register 0 white. A final shot that lost the
  // loaded palette would differ from the expected one.
  const std::uint8_t white[3] = {63, 63, 63};
  load_dac(0, 1, white);
  show_text_screen();
  frame_buffer()[0] = 9;  // whatever happens to the memory afterwards
  EXPECT_THROW(end_process(0), tk::ProcessEnded);
  Screen expected{{}, default_dac()};
  expected.pixels[0] = 7;
  expected.dac[0] = expected.dac[1] = expected.dac[2] = 63;
  EXPECT_EQ(file("final.png"), png_string(expected));
  const std::vector<std::string> expected_trace = {R"({"ev":"shot","name":"final"})",
                                                   R"({"ev":"exit","code":0})"};
  EXPECT_EQ(tk::trace_lines(), expected_trace);
}

TEST_F(HeadlessShots, FinalShotAtLingerEndIsTheCurrentScreen) {
  tk::start_headless_for_tests(
      {.linger_ticks = 1, .shots = replay::ShotFolder{dir_, replay::write_shot}});
  show_graphics_screen();
  frame_buffer()[0] = 5;
  EXPECT_THROW(read_key(), tk::ProcessEnded);
  EXPECT_EQ(file("final.png"), png_with_first_pixel(5));
}

}  // namespace
}  // namespace platform
