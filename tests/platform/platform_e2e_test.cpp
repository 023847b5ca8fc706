// The headless contract seen from outside: exit codes, the trace's order,
// shots read back, and replays that come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_algo.h"

namespace {

using testing_support::AlgoRun;
using testing_support::read_shot;
using testing_support::run_algo;
using testing_support::RunOptions;

RunOptions lingering(int ticks) {
  RunOptions o;
  o.linger = ticks;
  return o;
}

RunOptions at_clock(const char* clock) {
  RunOptions o;
  o.clock = clock;
  return o;
}

TEST(HeadlessRun, AScriptThatRunsOutEndsWith124AfterTheLinger) {
  const auto start = std::chrono::steady_clock::now();
  const AlgoRun run = run_algo("shot menu Down wait 2 shot second\n", lingering(50));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exit_code, 124) << run.err;
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back().ev, "exit");
  EXPECT_EQ(run.trace.back().num("code"), 124);
  std::vector<std::string> shots;
  for (const auto& e : run.events("shot")) shots.push_back(e.str("name"));
  EXPECT_EQ(shots, (std::vector<std::string>{"menu", "second", "final"}));
  // The Down came after the first shot and before the second.
  std::size_t menu_at = 0, key_at = 0, second_at = 0;
  for (std::size_t i = 0; i < run.trace.size(); ++i) {
    const auto& e = run.trace[i];
    if (e.ev == "shot" && e.str("name") == "menu") menu_at = i;
    if (e.ev == "shot" && e.str("name") == "second") second_at = i;
    if (e.ev == "key" && e.num("code") == 80) key_at = i;
  }
  EXPECT_LT(menu_at, key_at);
  EXPECT_LT(key_at, second_at);
  EXPECT_LT(seconds, 20.0) << "a scripted run plays on the virtual clock";
}

// The trace is written in big blocks; a stop signal still writes what was gathered.
TEST(HeadlessRun, ARunStoppedByASignalKeepsItsTraceSoFar) {
  // An answer field blinks through the linger tick by tick: minutes of it.
  RunOptions options = lingering(1'000'000'000);
  options.stop_after_ms = 1000;
  const AlgoRun run = run_algo("shot menu Enter shot task\n", options);
  EXPECT_EQ(run.exit_code, 128 + SIGTERM) << run.err;
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.front().ev, "screen");
  EXPECT_TRUE(run.drew_text("ВЫХОД"));
  // The exercise's result and its leaving come after the last shot, as
  // when it is left.
  const auto shot = std::find_if(run.trace.rbegin(), run.trace.rend(),
                                 [](const auto& e) { return e.ev == "shot"; });
  ASSERT_NE(shot, run.trace.rend());
  EXPECT_EQ(shot->str("name"), "task");
  const auto result =
      std::find_if(run.trace.rbegin(), shot, [](const auto& e) { return e.ev == "result"; });
  ASSERT_NE(result, shot);
  EXPECT_EQ(result->str("status"), "interrupted");
  EXPECT_EQ(run.trace.back().ev, "left");
}

TEST(HeadlessRun, ShotsHoldTheScreenBytesAndTheDacScaledToEightBits) {
  const AlgoRun run = run_algo("shot menu Esc\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<unsigned char> menu, palette, final_pixels, final_palette;
  ASSERT_TRUE(read_shot(run.shots / "menu.png", menu, palette));
  ASSERT_TRUE(read_shot(run.shots / "final.png", final_pixels, final_palette));
  ASSERT_EQ(menu.size(), 64000u);
  ASSERT_EQ(palette.size(), 768u);
  // Colour 15 is white (63 -> 255), colour 1 blue (42 -> 170); register 255
  // is never loaded and keeps the black it had.
  EXPECT_EQ(std::vector<unsigned char>(palette.begin() + 45, palette.begin() + 48),
            (std::vector<unsigned char>{255, 255, 255}));
  EXPECT_EQ(std::vector<unsigned char>(palette.begin() + 3, palette.begin() + 6),
            (std::vector<unsigned char>{0, 0, 170}));
  EXPECT_EQ(std::vector<unsigned char>(palette.begin() + 765, palette.end()),
            (std::vector<unsigned char>{0, 0, 0}));
  EXPECT_EQ(final_pixels, menu) << "Esc leaves the menu without drawing";
  EXPECT_EQ(final_palette, palette);
}

TEST(HeadlessRun, ABadScriptIsRefusedNamingItsLine) {
  const AlgoRun run = run_algo("Down\n  Entr\n");
  EXPECT_EQ(run.exit_code, 64);
  EXPECT_NE(run.err.find("keys.txt:2: unknown key name \"Entr\""), std::string::npos) << run.err;
  EXPECT_TRUE(run.trace.empty());
}

// The shuffle is seeded from the time of day, which follows the virtual clock.
TEST(HeadlessRun, TheSameScriptAndClockReplayTheSameDeal) {
  const std::string script = "Enter wait 5 shot deal Esc wait 5 Esc\n";
  const AlgoRun a = run_algo(script, at_clock("09:15:00"));
  const AlgoRun b = run_algo(script, at_clock("09:15:00"));
  const AlgoRun c = run_algo(script, at_clock("09:15:07"));
  ASSERT_EQ(a.exit_code, 0) << a.err;
  EXPECT_EQ(a.texts(), b.texts());
  EXPECT_NE(a.texts(), c.texts());
  std::vector<unsigned char> pa, pb, palette;
  ASSERT_TRUE(read_shot(a.shots / "deal.png", pa, palette));
  ASSERT_TRUE(read_shot(b.shots / "deal.png", pb, palette));
  EXPECT_EQ(pa, pb);
}

// Waits as long as a script or --linger can ask cost no real time: run_algo
// stops a run that takes more than seconds (these took most of an hour).
TEST(HeadlessRun, TheLongestWaitsEndWithoutRealWaiting) {
  const AlgoRun waited = run_algo("wait 4294967295 F10\n");
  EXPECT_EQ(waited.exit_code, 0);
  ASSERT_FALSE(waited.trace.empty());
  EXPECT_EQ(waited.trace.back().ev, "exit");
  RunOptions o;
  o.extra_args = {"--linger", "4294967295"};
  EXPECT_EQ(run_algo("Down", o).exit_code, 124);
}

// A trace or shot that cannot be written ends the run with 74, naming the file.
TEST(HeadlessRun, ATraceOrShotThatCannotBeWrittenEndsTheRunWith74) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(ALGO_TEST_TMP) / "unwritable";
  fs::remove_all(dir);
  for (const char* blocked : {"a.png", "final.png"}) fs::create_directories(dir / blocked / "x");
  std::ofstream(dir / "plain-file") << "";
  struct Case {
    std::vector<std::string> args;
    std::string script, message;
    bool shot_b = false;  // whether the shot after the failing one was taken
  };
  const std::vector<Case> cases = {
      {{"--trace", "/dev/full"}, "Down wait 5 Up", "cannot write the trace file \"/dev/full\""},
      {{"--trace", (dir / "no-such-folder" / "t.jsonl").string()},
       "Down",
       "cannot write the trace file \"" + (dir / "no-such-folder" / "t.jsonl").string() + "\""},
      {{"--shots", dir.string()},
       "shot a Down wait 5 shot b",
       "cannot write the shot \"" + (dir / "a.png").string() + "\""},
      {{"--shots", dir.string()},
       "shot b Down wait 5 F10",
       "cannot write the shot \"" + (dir / "final.png").string() + "\"",
       true},
      {{"--shots", (dir / "plain-file").string()},
       "F10",
       "cannot make the shots folder \"" + (dir / "plain-file").string() + "\""},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "b.png");
    RunOptions o;
    o.extra_args = c.args;
    const AlgoRun run = run_algo(c.script, o);
    EXPECT_EQ(run.exit_code, 74) << c.message;
    EXPECT_NE(run.err.find("algo: " + c.message), std::string::npos) << run.err;
    EXPECT_EQ(fs::exists(dir / "b.png"), c.shot_b) << c.message;
  }
}

// A shot the run ended before is named on standard error; the shots taken
// are not.
TEST(HeadlessRun, AShotNeverTakenIsNamedAtTheEnd) {
  const std::string never = "algo: the shot \"never\" was never taken";
  const AlgoRun ended = run_algo("shot menu F10 shot never");
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_NE(ended.err.find(never), std::string::npos) << ended.err;
  EXPECT_EQ(ended.err.find("\"menu\""), std::string::npos) << ended.err;
  EXPECT_FALSE(std::filesystem::exists(ended.shots / "never.png"));

  const AlgoRun taken = run_algo("shot menu Down wait 2 shot second", lingering(5));
  EXPECT_EQ(taken.err, "");
}

}  // namespace
