// deal_task on the headless test machine: what it draws and how it shuffles.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "exercises/ordering/ordering_exercise.h"
#include "exercises/ordering/task_catalogue.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "services/main_font.h"
#include "support/testing.h"
#include "text/cp866.h"

namespace exercises::ordering {
namespace {

namespace tk = platform::testkit;

// The raw value of "key": in one trace line (strings without their quotes).
std::string field(const std::string& line, const std::string& key) {
  // The quotes and colon are part of the search, so asking for "x" cannot match "x1".
  const std::string tag = "\"" + key + "\":";
  const std::size_t at = line.find(tag);
  // An absent key gives an empty string, the same result as a key whose value is an empty string.
  if (at == std::string::npos) return {};
  std::size_t from = at + tag.size();
  if (line[from] == '"') {
    std::string out;
    for (std::size_t i = from + 1; i < line.size() && line[i] != '"'; ++i) {
      // The backslash is dropped and the character after it kept, so an escaped quote inside a
      // title does not end the value early.
      if (line[i] == '\\') ++i;  // \" and \\ in texts
      out += line[i];
    }
    return out;
  }
  // An array keeps its brackets and inner commas, as in [0,1]; the plain-value scan below would
  // stop at the first comma.
  if (line[from] == '[') return line.substr(from, line.find(']', from) - from + 1);
  std::size_t end = from;
  while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
  return line.substr(from, end - from);
}

// Each test starts on a newly started headless machine with tracing on, in graphics mode with the
// main font selected, so a deal's drawing can be read back from the trace.
class DealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::TestMachine m;
    m.trace = true;
    tk::start_headless_for_tests(m);
    gfx::reset_text_state();
    gfx::reset_graphics_state();
    services::init_main_font();
    gfx::enter_graphics_mode();
    gfx::set_text_style(services::main_font, 0, 4);
  }

  std::vector<std::uint8_t> deal(std::size_t task) {
    exercise.deal_task(TASK_TABLE[task]);
    // last_line is an index, not a count, hence the + 1: a task of 4 steps has last_line 3 and
    // yields 4 entries.
    return {exercise.line_step.begin(), exercise.line_step.begin() + exercise.last_line + 1};
  }

  // Being static, the exercise keeps its contents from deal to deal and from test to test. A deal
  // therefore has to overwrite what an earlier one left behind.
  static OrderingExercise exercise;
};

OrderingExercise DealTest::exercise;

TEST_F(DealTest, EveryTaskIsDealtAsAShuffleAndDrawnLineByLine) {
  for (std::size_t k = 0; k < TASK_COUNT; ++k) {
    SCOPED_TRACE(k + 1);
    // Without this, drawing from the setup or from the previous task would be compared as well.
    tk::clear_trace();
    const std::size_t first = TASK_TABLE[k], n = step_count(first);
    const std::vector<std::uint8_t> order = deal(k);
    EXPECT_EQ(exercise.last_line, n - 1);
    std::vector<std::uint8_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Once sorted, the entries must be exactly 0 to n - 1, which proves that no step is lost or
    // dealt twice.
    for (std::size_t s = 0; s < n; ++s) EXPECT_EQ(sorted[s], s);
    // Task 11 has 8 steps and follows task 10 with 9, so entry 8 still holds an old step unless
    // the deal resets it.
    for (std::size_t i = n; i < 10; ++i) EXPECT_EQ(exercise.line_step[i], NO_STEP);

    // Expected trace: the list cleared, then each line's text and box, then the title.
    std::vector<std::string> want = {"fill 26,42,298,151 c197"};
    for (std::size_t i = 0; i < n; ++i) {
      want.push_back("text 50," + std::to_string(57 + 10 * i) + " c15 [0,1] " +
                     cp866::to_utf8(step_text(first, order[i])));
      want.push_back("image ANSWER_BOX 26," + std::to_string(51 + 10 * i) + " key 777");
    }
    want.push_back("text 160,47 c15 [1,1] " + cp866::to_utf8(task_title(first)));
    std::vector<std::string> got;
    for (const std::string& line : tk::trace_lines()) {
      const std::string ev = field(line, "ev");
      if (ev == "fill")
        got.push_back("fill " + field(line, "x1") + "," + field(line, "y1") + "," +
                      field(line, "x2") + "," + field(line, "y2") + " c" + field(line, "color"));
      else if (ev == "text")
        got.push_back("text " + field(line, "x") + "," + field(line, "y") + " c" +
                      field(line, "color") + " " + field(line, "align") + " " +
                      field(line, "text"));
      else if (ev == "image")
        got.push_back("image " + field(line, "name") + " " + field(line, "x") + "," +
                      field(line, "y") + " key " + field(line, "key"));
    }
    // Comparing whole sequences checks the drawing order too, and an extra fill, text or image
    // fails the test. Other kinds of trace event are ignored.
    EXPECT_EQ(got, want);
  }
}

TEST_F(DealTest, TheClockSeedsEachDeal) {
  // No tick passes between the two deals, so both start from the same seed.
  const std::vector<std::uint8_t> a = deal(9), b = deal(9);
  EXPECT_EQ(a, b) << "same time of day, same deal";
  bool differs = false;
  // Two neighbouring seeds may happen to give the same order, so up to 20 ticks are tried before
  // the clock is judged to have no effect.
  for (int i = 0; i < 20 && !differs; ++i) {
    tk::advance_ticks(1);
    differs = deal(9) != a;
  }
  EXPECT_TRUE(differs);
}

TEST_F(DealTest, EveryArrangementComesOutAboutEquallyOften) {
  // Task 3 has 4 steps: 24 arrangements, the right order among them.
  std::map<std::vector<std::uint8_t>, int> seen;
  constexpr int DEALS = 4800;
  for (int i = 0; i < DEALS; ++i) {
    // The clock must move before each deal, or the same seed would repeat one arrangement 4800
    // times.
    tk::advance_ticks(1);
    ++seen[deal(2)];
  }
  // This check has to come before seen[right_order], because operator[] would insert an entry for
  // an absent order and change the size.
  EXPECT_EQ(seen.size(), 24u);
  const std::vector<std::uint8_t> right_order = {0, 1, 2, 3};
  EXPECT_GT(seen[right_order], 0) << "the right order can be dealt";
  for (const auto& [order, count] : seen) {
    // An even spread gives 4800 / 24 = 200 deals per arrangement; counts from 101 to 299 pass.
    EXPECT_GT(count, DEALS / 24 / 2);
    EXPECT_LT(count, DEALS / 24 * 3 / 2);
  }
}

TEST(OrderingConstruct, SetsOnlyTheErrorCount) {
  static OrderingExercise exercise;  // zero at start, like the program's instance
  EXPECT_EQ(exercise.error_count.value(), 0);
  // Values unlike the starting zeros are set first, so the checks can tell a field that
  // construct() resets from one it leaves alone.
  exercise.error_count = decltype(exercise.error_count)(7);
  exercise.last_line = 5;
  exercise.line_step.fill(3);
  exercise.construct();
  EXPECT_EQ(exercise.error_count.value(), 0);
  EXPECT_EQ(exercise.last_line, 5);
  EXPECT_EQ(exercise.line_step[9], 3);
}

}  // namespace
}  // namespace exercises::ordering
