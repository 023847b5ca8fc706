// Random key scripts into every menu item at random clocks, with fixed seeds:
// every key name, random bytes and scan codes, Cyrillic and Latin text, waits.
// A run must end by itself with 0 or 124, without a crash, a sanitizer report
// or a hang; a failure prints the seed and the script to replay it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "support/run_algo.h"

namespace {

using testing_support::AlgoRun;
using testing_support::run_algo;
using testing_support::RunOptions;

constexpr int MENU_ITEMS = 7;
constexpr int DEFAULT_RUNS = 150;  // per menu item: about a minute in all under the sanitizers

constexpr std::array<std::string_view, 26> KEY_NAMES = {
    "Enter", "Esc", "Backspace", "Tab",  "Space", "Up",  "Down", "Left", "Right",
    "Home",  "End", "PgUp",      "PgDn", "Ins",   "Del", "F1",   "F2",   "F3",
    "F4",    "F5",  "F6",        "F7",   "F8",    "F9",  "F11",  "F12"};
// Typed text: digits and the keys the exercises answer to come up most.
constexpr std::array<std::string_view, 14> TEXT_PIECES = {
    "1", "2", "3", "4", "5", "6", "0", "+", "ыв", "Привет", "ЁёЯя", "abcXYZ", "7 8 9", "-"};

int runs_per_item() {
  const char* runs = std::getenv("ALGO_MONKEY_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : DEFAULT_RUNS;
}

std::string random_script(std::mt19937& rng, int item) {
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string s;
  for (int i = 0; i < item; ++i) s += "Down ";
  s += "Enter wait " + std::to_string(pick(10)) + "\n";
  const int steps = 20 + pick(200);
  for (int i = 0; i < steps; ++i) {
    const int kind = pick(100);
    if (kind < 30) {
      s += "\"" + std::string(TEXT_PIECES[static_cast<std::size_t>(pick(TEXT_PIECES.size()))]) +
           "\"";
    } else if (kind < 55) {
      s += std::string(KEY_NAMES[static_cast<std::size_t>(pick(KEY_NAMES.size()))]);
    } else if (kind < 62) {
      s += "Enter";
    } else if (kind < 64) {
      s += "Alt+" + std::string(1, static_cast<char>('A' + pick(26)));
    } else if (kind < 67) {
      s += "byte " + std::to_string(1 + pick(255));
    } else if (kind < 70) {
      s += "ext " + std::to_string(1 + pick(255));
    } else if (kind < 72) {
      s += pick(4) == 0 ? "F10" : "Esc";  // ways out, rarely
    } else if (kind < 73) {
      s += "shot s" + std::to_string(i);
    } else if (kind < 98) {
      s += "wait " + std::to_string(pick(40));
    } else {
      s += "wait " + std::to_string(pick(2000));  // past pauses and blinks
    }
    s += pick(8) == 0 ? "\n" : " ";
  }
  return s + "\n";
}

std::string random_clock(std::mt19937& rng) {
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02u:%02u:%02u", rng() % 24, rng() % 60, rng() % 60);
  return clock;
}

bool sanitizer_report(const std::string& err) {
  return err.find("Sanitizer") != std::string::npos ||
         err.find("runtime error") != std::string::npos;
}

class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, RandomScriptsIntoAMenuItemEndCleanly) {
  const int item = GetParam();
  const int runs = runs_per_item();
  long long keys = 0;
  for (int r = 0; r < runs; ++r) {
    const std::uint32_t seed = static_cast<std::uint32_t>(item * 100'003 + r);
    std::mt19937 rng(seed);
    RunOptions options;
    options.clock = random_clock(rng);
    options.linger = 30;
    const std::string script = random_script(rng, item);
    const AlgoRun run = run_algo(script, options);
    keys += static_cast<long long>(run.events("key").size());
    const bool clean = (run.exit_code == 0 || run.exit_code == 124) && !sanitizer_report(run.err);
    EXPECT_TRUE(clean) << "menu item " << item << ", seed " << seed << ", --clock " << options.clock
                       << ": exit code " << run.exit_code << "\n"
                       << run.err << "\nscript:\n"
                       << script;
    if (!clean) break;
    std::error_code ec;
    std::filesystem::remove_all(run.dir, ec);  // a failing run's folder stays for a look
  }
  RecordProperty("runs", runs);
  RecordProperty("keys_read", std::to_string(keys));
  std::cout << "[ MONKEY   ] menu item " << item << ": " << runs << " runs, " << keys
            << " keys read\n";
}

INSTANTIATE_TEST_SUITE_P(EveryMenuItem, Monkey, ::testing::Range(0, MENU_ITEMS));

}  // namespace
