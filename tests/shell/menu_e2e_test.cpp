// The menu run headless end to end; its ways out and the unreadable picture
// file are golden plays.
#include <gtest/gtest.h>

#include "support/run_algo.h"

namespace {

using testing_support::AlgoRun;
using testing_support::run_algo;
using testing_support::TraceEvent;

// In menu order from top to bottom, so an index here is also the row of the bar.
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
    // Bars start at y = 30 and are 20 apart, so y = 50 gives row 1 and y = 150 gives row 6. Images
    // with other names are skipped.
    if (e.ev == "image" && e.str("name").rfind("MENU_BAR_", 0) == 0)
      out.emplace_back(e.str("name"), static_cast<int>((e.num("y") - 30) / 20));
  }
  return out;
}

// Marks where the opening picture ends, so that tests see only the redraws caused by keys. Without
// a key event it returns the trace's length, and bars_after then finds nothing.
std::size_t first_key_event(const AlgoRun& run) {
  for (std::size_t i = 0; i < run.trace.size(); ++i)
    if (run.trace[i].ev == "key") return i;
  return run.trace.size();
}

TEST(Menu, StartsWithEveryCaptionOnItsBarAndTheFirstItemSelected) {
  const AlgoRun run = run_algo("Esc");
  ASSERT_EQ(run.exit_code, 0);
  // Has to stop the test on failure, since the first and last events are read below.
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace[0].ev, "screen");
  EXPECT_EQ(run.trace[0].num("id"), 5);
  std::vector<TraceEvent> texts = run.events("text");
  ASSERT_EQ(texts.size(), 8u);  // seven captions, then the first again on its selected bar
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(texts[i].str("text"), CAPTIONS[i]);
    EXPECT_EQ(texts[i].num("x"), 160);
    // Captions follow the bars' spacing of 20, from y = 39 for the first to 159 for the seventh.
    EXPECT_EQ(texts[i].num("y"), 39 + 20 * i);
    EXPECT_EQ(texts[i].num("color"), 15);
    EXPECT_EQ(texts[i].str("align"), "[1,1]");
    EXPECT_LE(texts[i].num("width"), 170 - 4) << CAPTIONS[i];
  }
  // The selected bar is drawn over the first one, so its caption comes again, now in colour 0
  // instead of 15.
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
    // Comparing the complete list also catches surplus redraws: a move must touch just the row it
    // leaves and the row it enters, and the keys of the last case must touch none.
    EXPECT_EQ(bars_after(run, first_key_event(run)), c.redraws) << c.keys;
  }
}

TEST(Menu, DownOnTheLastItemWrapsToTheFirst) {
  // Up from the first item is the short way to the last one. The waits let each key be handled
  // before the next arrives, unlike the typed-ahead cases above.
  const AlgoRun run = run_algo("Up wait 2 Down wait 2 shot first Esc");
  const auto bars = bars_after(run, first_key_event(run));
  // Two moves give two bars each, so index 3 is the bar selected by Down.
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[3], (std::pair<std::string, int>{"MENU_BAR_SELECTED", 0}));
}

TEST(Menu, AScriptThatRunsOutEndsAfterTheLinger) {
  testing_support::RunOptions options;
  // The script has no Esc, so nothing leaves the menu. The run must end by itself once the linger
  // is over, with a code that differs from the 0 of a normal exit.
  options.linger = 20;
  const AlgoRun run = run_algo("Down", options);
  EXPECT_EQ(run.exit_code, 124);
}

}  // namespace
