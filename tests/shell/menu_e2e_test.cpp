// The menu and the ways out of the program, run headless end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/run_algo.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AlgoRun;
using testing_support::run_algo;
using testing_support::TraceEvent;

const char* const CAPTIONS[7] = {"Алгоритмы. Часть 1",
                                 "Алгоритмы. Часть 2",
                                 "Алгоритмы. Часть 3",
                                 "Алгоритмы. Часть 4",
                                 "Алгоритмы. Часть 5",
                                 "Алгоритмы. Часть 6",
                                 "ВЫХОД"};

// The bars blitted after the given event index, as (name, row) pairs.
std::vector<std::pair<std::string, int>> bars_after(const AlgoRun& run, std::size_t from) {
  std::vector<std::pair<std::string, int>> out;
  for (std::size_t i = from; i < run.trace.size(); ++i) {
    const TraceEvent& e = run.trace[i];
    if (e.ev == "image" && e.str("name").rfind("MENU_BAR_", 0) == 0)
      out.emplace_back(e.str("name"), static_cast<int>((e.num("y") - 30) / 20));
  }
  return out;
}

std::size_t first_key_event(const AlgoRun& run) {
  for (std::size_t i = 0; i < run.trace.size(); ++i)
    if (run.trace[i].ev == "key") return i;
  return run.trace.size();
}

bool all_black(const fs::path& png) {
  std::vector<unsigned char> pixels, palette;
  EXPECT_TRUE(testing_support::read_shot(png, pixels, palette)) << png;
  return !pixels.empty() &&
         std::all_of(pixels.begin(), pixels.end(), [](unsigned char p) { return p == 0; });
}

TEST(Menu, StartsWithEveryCaptionOnItsBarAndTheFirstItemSelected) {
  const AlgoRun run = run_algo("Esc");
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace[0].ev, "screen");
  EXPECT_EQ(run.trace[0].num("id"), 5);
  std::vector<TraceEvent> texts = run.events("text");
  ASSERT_EQ(texts.size(), 8u);  // seven captions, then the first again on its selected bar
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(texts[i].str("text"), CAPTIONS[i]);
    EXPECT_EQ(texts[i].num("x"), 160);
    EXPECT_EQ(texts[i].num("y"), 39 + 20 * i);
    EXPECT_EQ(texts[i].num("color"), 15);
    EXPECT_EQ(texts[i].str("align"), "[1,1]");
    EXPECT_LE(texts[i].num("width"), 170 - 4) << CAPTIONS[i];
  }
  EXPECT_EQ(texts[7].str("text"), CAPTIONS[0]);
  EXPECT_EQ(texts[7].num("color"), 0);
  const auto bars = bars_after(run, 0);
  ASSERT_EQ(bars.size(), 8u);
  EXPECT_EQ(bars.back(), (std::pair<std::string, int>{"MENU_BAR_SELECTED", 0}));
  EXPECT_EQ(run.trace.back().ev, "exit");
}

TEST(Menu, ArrowsMoveTheHighlightWithWrapAroundRedrawingTwoRows) {
  struct Case {
    const char* keys;
    std::vector<std::pair<std::string, int>> redraws;
  } const cases[] = {
      {"Down", {{"MENU_BAR_NORMAL", 0}, {"MENU_BAR_SELECTED", 1}}},
      {"Up", {{"MENU_BAR_NORMAL", 0}, {"MENU_BAR_SELECTED", 6}}},
      {"Up Down",
       {{"MENU_BAR_NORMAL", 0},
        {"MENU_BAR_SELECTED", 6},
        {"MENU_BAR_NORMAL", 6},
        {"MENU_BAR_SELECTED", 0}}},
      // Typed ahead together: one pass of the loop per key, each redraws its two rows.
      {"Down Down Down",
       {{"MENU_BAR_NORMAL", 0},
        {"MENU_BAR_SELECTED", 1},
        {"MENU_BAR_NORMAL", 1},
        {"MENU_BAR_SELECTED", 2},
        {"MENU_BAR_NORMAL", 2},
        {"MENU_BAR_SELECTED", 3}}},
      {"\"x\" Tab Space F1 Right", {}},
  };
  for (const auto& c : cases) {
    const AlgoRun run = run_algo(std::string(c.keys) + " wait 2 Esc");
    EXPECT_EQ(run.exit_code, 0) << c.keys;
    EXPECT_EQ(bars_after(run, first_key_event(run)), c.redraws) << c.keys;
  }
}

TEST(Menu, DownOnTheLastItemWrapsToTheFirst) {
  const AlgoRun run = run_algo("Up wait 2 Down wait 2 shot first Esc");
  const auto bars = bars_after(run, first_key_event(run));
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[3], (std::pair<std::string, int>{"MENU_BAR_SELECTED", 0}));
}

TEST(Menu, EscF10AndTheExitItemEndTheProgramWithCodeZero) {
  struct Case {
    const char* keys;
    bool cleared;
  } const cases[] = {{"Esc", false}, {"F10", false}, {"Up Enter", true}};
  for (const auto& c : cases) {
    const AlgoRun run = run_algo(c.keys);
    EXPECT_EQ(run.exit_code, 0) << c.keys;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back().ev, "exit");
    EXPECT_EQ(run.trace.back().num("code"), 0);
    EXPECT_EQ(all_black(run.shots / "final.png"), c.cleared) << c.keys;
  }
}

TEST(Menu, AScriptThatRunsOutEndsAfterTheLinger) {
  testing_support::RunOptions options;
  options.linger = 20;
  const AlgoRun run = run_algo("Down", options);
  EXPECT_EQ(run.exit_code, 124);
}

fs::path make_res(const std::string& name, std::size_t bytes) {
  const fs::path path = fs::path(SHELL_TEST_TMP) / name;
  fs::create_directories(path.parent_path());
  std::ifstream in(ALGO_RES, std::ios::binary);
  std::string data(bytes, '\0');
  in.read(data.data(), static_cast<std::streamsize>(bytes));
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// Every way algo.res can be unfit: its code and message, nothing drawn, and no
// wait on a FIFO or a device.
TEST(Menu, AnUnfitPictureFileStopsTheStartWithItsMessageAndCode) {
  constexpr const char* NOT_FOUND = "Не найден файл algo.res\n";
  constexpr const char* READ_ERROR = "Ошибка при чтении файла algo.res\n";
  constexpr std::size_t PICTURE = 64000, WHOLE = 6 * PICTURE;
  using Prepare = std::function<void(const fs::path&)>;
  const auto link_to = [](const char* target) -> Prepare {
    return [target](const fs::path& dir) { fs::create_symlink(target, dir / "algo.res"); };
  };
  struct Case {
    std::string what;
    Prepare prepare;
    int code;
    const char* message;  // nullptr: the menu comes up
  };
  std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, 2, NOT_FOUND},
      {"a folder", [](const fs::path& d) { fs::create_directory(d / "algo.res"); }, 5, NOT_FOUND},
      {"a FIFO", [](const fs::path& d) { mkfifo((d / "algo.res").c_str(), 0600); }, 5, NOT_FOUND},
      {"a device", link_to("/dev/zero"), 5, NOT_FOUND},
      {"a dangling link", link_to("no-such-file"), 2, NOT_FOUND},
  };
  // Cut at every picture boundary and one byte either side: the menu's
  // picture is the last one, so only the whole file starts.
  for (std::size_t k = 0; k <= 6; ++k)
    for (const int delta : {-1, 0, 1}) {
      if (k == 0 && delta < 0) continue;
      const std::size_t bytes = k * PICTURE + delta;
      const fs::path res = make_res("cut-" + std::to_string(bytes) + ".res", bytes);
      cases.push_back({std::to_string(bytes) + " bytes",
                       [res](const fs::path& d) { fs::copy_file(res, d / "algo.res"); },
                       bytes < WHOLE ? 100 : 0, bytes < WHOLE ? READ_ERROR : nullptr});
    }
  // A file whose reading fails: the process's own memory, unmapped where the
  // picture would be.
  if (std::ifstream("/proc/self/mem"))
    cases.push_back({"a read error", link_to("/proc/self/mem"), 30, READ_ERROR});
  else
    std::cout << "[ SKIPPED  ] a read error: /proc/self/mem cannot be opened\n";
  // Permissions do not stop root.
  if (geteuid() != 0)
    cases.push_back({"unreadable",
                     [](const fs::path& d) {
                       fs::copy_file(ALGO_RES, d / "algo.res");
                       fs::permissions(d / "algo.res", fs::perms::none);
                     },
                     5, NOT_FOUND});
  else
    std::cout << "[ SKIPPED  ] unreadable: root reads every file\n";

  for (const Case& c : cases) {
    testing_support::RunOptions options;
    options.res_file = "-";
    options.prepare = c.prepare;
    const AlgoRun run = run_algo("Esc", options);
    EXPECT_EQ(run.exit_code, c.code) << c.what;
    EXPECT_EQ(run.out, c.message ? c.message : "") << c.what;
    EXPECT_EQ(run.events("screen").empty(), c.message != nullptr) << c.what;
    EXPECT_EQ(run.events("text").empty(), c.message != nullptr) << c.what;
  }
}

TEST(Menu, TheMenuIsShownWellUnderASecond) {
  const auto start = std::chrono::steady_clock::now();
  const AlgoRun run = run_algo("shot menu Esc");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(fs::exists(run.shots / "menu.png"));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
}

}  // namespace
