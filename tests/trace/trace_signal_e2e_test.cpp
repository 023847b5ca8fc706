// A stop signal at any moment of a long headless run: the trace it leaves is
// always the beginning of the whole run's trace, in whole lines, and the run
// ends by that signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Ended;
using testing_support::read_all;

TEST(TraceSignals, AKilledTraceIsAlwaysABeginningOfTheWholeOneInWholeLines) {
  const fs::path dir = fs::path(TRACE_TEST_TMP) / "signals";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<std::string> common{"--headless", "--keys", "long.keys", "--linger", "0"};
  auto args = [&](const std::string& trace) {
    auto a = common;
    a.insert(a.end(), {"--trace", trace});
    return a;
  };
  // The menu's highlight moving: megabytes of trace, dozens to hundreds of
  // blocks, in about a fifth of a second (fewer moves under a sanitizer).
  auto write_keys = [&](int moves) {
    std::ofstream keys(dir / "long.keys");
    for (int i = 0; i < moves; ++i) keys << "Down Up\n";
  };
  auto timed_run = [&](int moves) {
    write_keys(moves);
    const auto started = std::chrono::steady_clock::now();
    const Ended ended = testing_support::run_program(dir, args("whole.jsonl"), {}, 60000);
    EXPECT_EQ(ended.code, 124) << ended.err;
    return std::chrono::steady_clock::now() - started;
  };
  constexpr int PROBE = 2000;
  const auto probe = std::chrono::duration<double>(timed_run(PROBE)).count();
  const int moves = std::clamp(static_cast<int>(PROBE * 0.2 / probe), PROBE, 20000);
  const auto took = timed_run(moves);
  const std::string whole = read_all(dir / "whole.jsonl");
  ASSERT_GT(whole.size(), 1u << 20);
  const auto span_us = std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 6 / 5;

  constexpr int KILLS = 200, AT_ONCE = 8;
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  std::mt19937 random(20270101);
  int cut = 0;  // runs stopped with part of the trace written
  for (int first = 0; first < KILLS; first += AT_ONCE) {
    struct Kill {
      int pid, signal;
      std::chrono::microseconds after;
      fs::path trace;
    };
    std::vector<Kill> kills;
    for (int i = first; i < first + AT_ONCE; ++i) {
      const std::string name = "killed-" + std::to_string(i % AT_ONCE) + ".jsonl";
      fs::remove(dir / name);
      const int pid = testing_support::start_program(dir, args(name));
      kills.push_back({pid, signals[random() % 4],
                       std::chrono::microseconds(random() % static_cast<unsigned>(span_us)),
                       dir / name});
    }
    const auto at = std::chrono::steady_clock::now();
    std::vector<std::thread> killers;
    for (const Kill& k : kills)
      killers.emplace_back([&at, k] {
        std::this_thread::sleep_until(at + k.after);
        kill(k.pid, k.signal);
      });
    for (std::thread& t : killers) t.join();
    for (const Kill& k : kills) {
      const Ended ended = testing_support::wait_program(k.pid, dir, 60000);
      const std::string what = "a kill " + std::to_string(k.after.count()) + " us after the start";
      ASSERT_FALSE(ended.hung) << what;
      // The run may have ended before the signal came.
      EXPECT_TRUE(ended.signal == k.signal || ended.code == 124)
          << what << ": signal " << ended.signal << ", code " << ended.code << ", " << ended.err;
      const std::string got = read_all(k.trace);
      ASSERT_LE(got.size(), whole.size()) << what << ": the trace is longer than the whole";
      ASSERT_EQ(whole.compare(0, got.size(), got), 0) << what << ": not the beginning of it";
      ASSERT_TRUE(got.empty() || got.back() == '\n') << what << ": ends inside a line";
      if (ended.signal == k.signal && !got.empty() && got.size() < whole.size()) ++cut;
    }
  }
  // Kills land inside the run, while blocks go out (fewer on a busy machine,
  // where some come before the trace is open).
  EXPECT_GE(cut, KILLS / 4);
}

}  // namespace
