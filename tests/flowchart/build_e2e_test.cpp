// Часть 5 played from the menu in headless runs. The blocks are dealt at
// random, so a test reads the first deal from a run's trace and then runs
// again with the same clock and keys built from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "exercises/flowchart/example_catalogue.h"
#include "flowchart_e2e.h"

namespace fc = exercises::flowchart;
using namespace flowchart_e2e;

namespace {

const fc::FlowExample& example_of(std::size_t set, std::size_t e) {
  return fc::BUILD_SETS[set].examples[e];
}

std::string answer_of(std::size_t set, std::size_t e) {
  return std::string(example_of(set, e).answer.text());
}

// The first deal of Часть 5 at the default clock; every run that opens the
// exercise at once gets the same one.
const Deal& first_deal() {
  // The run happens once per process, at the first call, and its deal is shared by the tests that
  // need it. The lambda returns a value, so it can't use ASSERT; without a deal the tests go on
  // with an empty one and fail on their own checks.
  static const Deal deal = [] {
    const AlgoRun run = run_algo(OPEN_PART5);
    const auto found = last_deal(run);
    EXPECT_TRUE(found.has_value()) << "no deal in the trace";
    return found.value_or(Deal{});
  }();
  return deal;
}

// A chart made right with Alt+G and the answer typed, up to the next deal.
std::string solve_with_alt_g(const std::string& answer) {
  // Alt+G fills in the right order whatever was dealt, so these keys work for later examples whose
  // deal the test doesn't know.
  return "Alt+G Enter\n" + AFTER_VERDICT + typed(answer) + "Enter\n" + AFTER_VERDICT;
}

// Set 1 with two errors: an empty chart judged, then a wrong answer.
std::string set_one_with_two_errors() {
  // Only the first example is answered wrongly, once in each phase. Its verdicts are W for the
  // chart, R after Alt+G, W for "1" and R for the right answer; the other four examples add no
  // error.
  std::string s = "Enter\n" + AFTER_VERDICT + "Alt+G Enter\n" + AFTER_VERDICT + "\"1\" Enter\n" +
                  AFTER_VERDICT + typed(answer_of(0, 0)) + "Enter\n" + AFTER_VERDICT;
  for (std::size_t e = 1; e < 5; ++e) s += solve_with_alt_g(answer_of(0, e));
  return s;
}

// Blocks drawn into the pupil's column, whatever their kind.
int chart_blocks(const Events& events) {
  // Counts drawings, not the blocks left standing: a block taken off again with Backspace is still
  // included.
  int n = 0;
  // Row tops are 50, 73, 96, 119, 142 and 165. The lower bound is needed because the remainder
  // alone would also accept y = 27, where -23 % 23 is 0.
  for (const TraceEvent& e : events)
    if (e.ev == "image" && (e.num("x") == 233 || e.num("x") == 226) && e.num("y") >= 50 &&
        (e.num("y") - 50) % 23 == 0)
      ++n;
  return n;
}

}  // namespace

// Each dealt block stands in the slot of the key that places it.
TEST(FlowchartBuild, DealtBlocksStandInTheSlotsOfTheirKeys) {
  const AlgoRun run = run_algo(OPEN_PART5 + "shot dealt\n");
  // Picture 5 belongs to the menu and 3 to this exercise, as the runs that return to the menu
  // show.
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 3}));
  const auto deal = last_deal(run);
  ASSERT_TRUE(deal.has_value());
  EXPECT_EQ(deal->example, "9*9/3");
  // Sorted, the keys must be exactly 1 to 6, which proves that no key is missing or used for two
  // kinds.
  auto keys = deal->key_of_kind;
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "123456");

  const Events& all = run.trace;
  for (int kind = 0; kind < 6; ++kind) {
    const SlotPlace& place = slot_of_key(deal->key_of_kind[static_cast<std::size_t>(kind)]);
    // The output block's picture starts 8 pixels left of its slot's anchor, the others start on
    // it.
    const int left = place.anchor_x - (kind == fc::BLOCK_OUTPUT ? 8 : 0);
    // The beginning and the end share one picture, so the position is what tells the two drawings
    // apart here.
    EXPECT_EQ(count_image(all, image_of(kind), left, place.anchor_y), 1) << "kind " << kind;
  }

  // Colour key 204 lets the slot bar show through the corners of the oval.
  const Shot shot = load_shot(run, "dealt");
  for (int kind : {fc::BLOCK_BEGIN, fc::BLOCK_END}) {
    const SlotPlace& place = slot_of_key(deal->key_of_kind[static_cast<std::size_t>(kind)]);
    // The anchor is the corner of the oval's picture. An opaque drawing would leave 204 here.
    EXPECT_EQ(shot.at(place.anchor_x, place.anchor_y), 111) << "kind " << kind;
  }
}

TEST(FlowchartBuild, TheDealFollowsTheClock) {
  std::vector<std::array<char, 6>> dealt;
  // The first two clocks are equal on purpose, to show that a deal can be repeated; the other
  // three differ from them and from each other.
  for (const char* clock : {"12:00:00", "12:00:00", "08:15:30", "09:41:07", "15:02:59"}) {
    testing_support::RunOptions options = quick();
    options.clock = clock;
    const auto deal = last_deal(run_algo(OPEN_PART5, options));
    ASSERT_TRUE(deal.has_value()) << clock;
    dealt.push_back(deal->key_of_kind);
  }
  // This comparison must come before the sort, which loses track of which run gave which deal.
  EXPECT_EQ(dealt[0], dealt[1]) << "the same time of day deals the same";
  std::sort(dealt.begin(), dealt.end());
  // Four different times are tried but three different deals are enough, because two times may by
  // chance give the same one of the 720 orders.
  EXPECT_GE(std::unique(dealt.begin(), dealt.end()) - dealt.begin(), 3);
}

// Follows one example through both phases. The questions in the trace show the order: the chart
// with six dealt blocks, the same example with "=" and no blocks, then the next example with a new
// deal.
TEST(FlowchartBuild, RightChartThenRightAnswerMovesToTheNextExample) {
  const Deal& deal = first_deal();
  const AlgoRun run = run_algo(OPEN_PART5 + keys_for(deal, {0, 1, 2}) + "shot half\n" +
                               keys_for(deal, {3, 4, 5}) + "shot built\nEnter\n" + AFTER_VERDICT +
                               "shot answer\n\"27\" shot typed\nEnter\n" + AFTER_VERDICT);
  EXPECT_EQ(verdicts(run.trace), "RR");
  // The trace reports a judged chart as the keys of its rows from top to bottom. In the right
  // order row k holds kind k, so the expected text is key_of_kind as it stands.
  const std::string chart(deal.key_of_kind.begin(), deal.key_of_kind.end());
  EXPECT_EQ(typed_answers(run.trace), (std::vector<std::string>{chart, "27"}));
  const std::vector<Question> asked = questions(run);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].asked, "9*9/3");
  EXPECT_EQ(asked[1].asked, "9*9/3=");
  EXPECT_TRUE(asked[1].dealt.empty());
  EXPECT_EQ(asked[2].asked, "5*6/2");
  EXPECT_EQ(asked[2].dealt.size(), 6u);

  // Arrows below the rows placed so far, ending one pixel above the next row.
  const Shot half = load_shot(run, "half");
  // For row 0 the shaft is checked from y 68 to 72, and row 1 starts at 73.
  for (int row = 0; row < 3; ++row) {
    const int top = 50 + 23 * row;
    for (int y = top + 18; y <= top + 22; ++y) EXPECT_EQ(half.at(254, y), 193) << "row " << row;
    // The arrow's head spreads two pixels to either side of the shaft at x 254.
    EXPECT_EQ(half.at(252, top + 20), 193);
    EXPECT_EQ(half.at(256, top + 20), 193);
  }
  // The last row starts at 50 + 23 * 5 = 165, so a loop that draws an arrow after each row without
  // exception would fail here.
  const Shot built = load_shot(run, "built");
  // Below the last block (19 rows high) no arrow.
  for (int y = 165 + 19; y <= 165 + 22; ++y) EXPECT_NE(built.at(254, y), 193) << "below row 5";
  EXPECT_NE(built.at(252, 165 + 20), 193);
  EXPECT_NE(built.at(256, 165 + 20), 193);
}

namespace {
struct BuildCase {
  const char* name;
  // A function, because the digits depend on the deal. The case list is built before any test
  // runs, and the deal is read only when the test body calls this.
  std::function<std::string(const Deal&)> keys;  // typed before Enter
  const char* verdict;
  // Counts each drawing in the column, so it can exceed six when blocks are taken off and placed
  // again.
  int blocks_drawn;
};
// gtest finds this by the type's namespace and prints the name in place of the object's bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FlowchartBuildChart : public ::testing::TestWithParam<BuildCase> {};

// The deal comes from another run, so the keys fit only as long as both runs open the exercise at
// the same clock time.
TEST_P(FlowchartBuildChart, IsJudgedByTheRowsPlaced) {
  const BuildCase& c = GetParam();
  const AlgoRun run = run_algo(OPEN_PART5 + c.keys(first_deal()) + "Enter\n", quick());
  EXPECT_EQ(verdicts(run.trace), c.verdict);
  EXPECT_EQ(chart_blocks(run.trace), c.blocks_drawn);
}

// Alt+G writes the right order without drawing blocks and leaves row 0 as the next to fill. A
// digit typed afterwards therefore replaces row 0 and draws one block: kind 3 there makes the
// chart wrong, kind 0 keeps it right.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowchartBuildChart,
    ::testing::Values(
        BuildCase{"EmptyChart", [](const Deal&) { return std::string(); }, "W", 0},
        BuildCase{"FiveBlocks",
                  [](const Deal& d) {
                    // Row 5 stays empty. A chart that is right as far as it goes is still judged
                    // wrong.
                    return keys_for(d, {0, 1, 2, 3, 4});
                  },
                  "W", 5},
        BuildCase{"SameBlockTwice",
                  [](const Deal& d) {
                    // Placing a block doesn't use up its slot: kind 1 is drawn in rows 1 and 2,
                    // which makes six drawings.
                    return keys_for(d, {0, 1, 1, 3, 4, 5});
                  },
                  "W", 6},
        BuildCase{"StepsSwapped",
                  [](const Deal& d) {
                    return keys_for(d, {0, 1, 3, 2, 4, 5});
                  },
                  "W", 6},
        BuildCase{"RightOrder",
                  [](const Deal& d) {
                    return keys_for(d, {0, 1, 2, 3, 4, 5});
                  },
                  "R", 6},
        BuildCase{"SeventhDigitIgnored",
                  [](const Deal& d) {
                    // The seventh digit is neither drawn nor judged, so it must not run past the
                    // last row or overwrite one.
                    return keys_for(d, {0, 1, 2, 3, 4, 5, 0});
                  },
                  "R", 6},
        BuildCase{"BackspaceTakesTheLastBlockOff",
                  [](const Deal& d) {
                    // Kind 3 goes into row 2 and is taken off, then rows 2 to 5 are filled: 3 + 4
                    // = 7 drawings for six blocks.
                    return keys_for(d, {0, 1, 3}) + "Backspace\n" + keys_for(d, {2, 3, 4, 5});
                  },
                  "R", 7},
        BuildCase{"BackspaceTwiceThenWrong",
                  [](const Deal& d) {
                    // Two steps back leave rows 0 and 1. The new rows 2 and 3 are swapped, hence
                    // W, with 4 + 4 = 8 drawings.
                    return keys_for(d, {0, 1, 2, 3}) + "Backspace Backspace\n" +
                           keys_for(d, {3, 2, 4, 5});
                  },
                  "W", 8},
        BuildCase{"BackspaceOnEmptyChart",
                  [](const Deal& d) {
                    // With nothing placed, Backspace must not move the next row below 0; the six
                    // digits after it still fill rows 0 to 5.
                    return "Backspace\n" + keys_for(d, {0, 1, 2, 3, 4, 5});
                  },
                  "R", 6},
        BuildCase{"AltGFillsTheRightOrderUnseen",
                  [](const Deal&) { return std::string("Alt+G\n"); }, "R", 0},
        BuildCase{"DigitAfterAltGOverwritesRowZero",
                  [](const Deal& d) { return "Alt+G\n" + keys_for(d, {3}); }, "W", 1},
        BuildCase{"RightDigitAfterAltGKeepsItRight",
                  [](const Deal& d) { return "Alt+G\n" + keys_for(d, {0}); }, "R", 1},
        BuildCase{"OtherExtendedKeysDoNothing",
                  [](const Deal& d) {
                    // Alt+X is ignored while the chart is built, although it ends the program in
                    // the answer phase.
                    return "Up F1 Alt+X\n" + keys_for(d, {0, 1, 2, 3, 4, 5});
                  },
                  "R", 6}),
    [](const ::testing::TestParamInfo<BuildCase>& param) { return std::string(param.param.name); });

// Undoing row 2 must clear that row down to where row 3 starts and nothing above it. The trace
// shows the fill, the screenshot its effect.
TEST(FlowchartBuild, BackspaceClearsTheBlockAndItsArrowOnly) {
  const Deal& deal = first_deal();
  const AlgoRun run =
      run_algo(OPEN_PART5 + keys_for(deal, {0, 1, 2}) + "Backspace shot undone\n", quick());
  // Row 2 starts at y 96; the arrow below row 1 ends at 95 and stays.
  EXPECT_NE(find_fill(after_key(run, 8), 226, 96, 283, 119, 204), nullptr);
  const Shot shot = load_shot(run, "undone");
  EXPECT_EQ(shot.at(254, 95), 193);
  for (int y = 96; y <= 119; ++y) EXPECT_EQ(shot.at(240, y), 204) << "y " << y;

  const AlgoRun empty = run_algo(OPEN_PART5 + "Backspace\n", quick());
  // Makes sure that the key arrived; without it the loop below could pass on an empty list of
  // events.
  ASSERT_FALSE(after_key(empty, 8).empty());
  // 226 is the left edge of the area that Backspace clears, so no fill may start there when the
  // chart is empty.
  for (const TraceEvent& e : only(after_key(empty, 8), "fill")) EXPECT_NE(e.num("x1"), 226);
}

namespace {
struct AnswerCase {
  const char* name;
  const char* typed;
  // The key that ends the entry. An arrow closes it just as Enter does.
  const char* exit;
  const char* verdict;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FlowchartBuildAnswer : public ::testing::TestWithParam<AnswerCase> {};

// The chart is made with Alt+G, so the first verdict is R and the second belongs to the typed
// answer.
TEST_P(FlowchartBuildAnswer, IsComparedAsText) {
  const AnswerCase& c = GetParam();
  const AlgoRun run = run_algo(
      OPEN_PART5 + "Alt+G Enter\n" + AFTER_VERDICT + typed(c.typed) + c.exit + "\n", quick());
  EXPECT_EQ(verdicts(run.trace), std::string("R") + c.verdict);
  const std::vector<std::string> answered = typed_answers(run.trace);
  // Exactly two entries even for an empty text: here an empty answer is judged and recorded.
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_EQ(answered[1], c.typed);
  const std::vector<Question> asked = questions(run);
  // At least two, because a right answer may already have brought up the next example.
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[1].asked, "9*9/3=");
}

// 027 has the same value as 27 and is still wrong, which shows that the text counts and not the
// number.
INSTANTIATE_TEST_SUITE_P(Cases, FlowchartBuildAnswer,
                         ::testing::Values(AnswerCase{"Right", "27", "Enter", "R"},
                                           AnswerCase{"Wrong", "28", "Enter", "W"},
                                           AnswerCase{"Reversed", "72", "Enter", "W"},
                                           AnswerCase{"EmptyIsJudged", "", "Enter", "W"},
                                           AnswerCase{"LeadingZero", "027", "Enter", "W"},
                                           AnswerCase{"ArrowTakesTheText", "27", "Up", "R"},
                                           AnswerCase{"ArrowOnEmptyIsJudged", "", "Down", "W"}),
                         [](const ::testing::TestParamInfo<AnswerCase>& param) {
                           return std::string(param.param.name);
                         });

namespace {
struct GradeKeyCase {
  const char* name;
  const char* key;                 // the key that closes the grade of set 1
  std::vector<long long> screens;  // the pictures loaded, to the menu
  const char* verdicts_after;      // in set 2
  int blocks_after;                // placed in set 2
};
void PrintTo(const GradeKeyCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FlowchartBuildGradeKey : public ::testing::TestWithParam<GradeKeyCase> {};

// The key that closes the grade is not swallowed but also acts in set 2, so a digit places a block
// there and Enter judges the empty chart.
TEST_P(FlowchartBuildGradeKey, ReachesTheNextSet) {
  const GradeKeyCase& c = GetParam();
  const AlgoRun run = run_algo(
      OPEN_PART5 + set_one_with_two_errors() + c.key + "\n" + AFTER_VERDICT + "Esc\nwait 5\nEsc\n",
      quick());
  EXPECT_EQ(run.exit_code, 0);
  // The number of errors comes first, then the mark. The grades expected in these tests pair 1 and
  // 2 errors with mark 4, and 3 errors with mark 3.
  ASSERT_EQ(grades(run), (std::vector<std::pair<std::string, std::string>>{{"2", "4"}}));
  EXPECT_EQ(screen_ids(run), c.screens);
  // What set 2 did with the key.
  const Events set_two = from_stage(run.trace, 2);
  ASSERT_FALSE(set_two.empty());
  EXPECT_EQ(verdicts(set_two), c.verdicts_after);
  EXPECT_EQ(chart_blocks(set_two), c.blocks_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowchartBuildGradeKey,
    ::testing::Values(GradeKeyCase{"EscLeaves", "Esc", {5, 3, 3, 5}, "", 0},
                      GradeKeyCase{"EnterJudgesTheEmptyChart", "Enter", {5, 3, 3, 5}, "W", 0},
                      GradeKeyCase{"DigitPlacesABlock", "\"1\"", {5, 3, 3, 5}, "", 1},
                      GradeKeyCase{"SpaceDoesNothing", "Space", {5, 3, 3, 5}, "", 0}),
    [](const ::testing::TestParamInfo<GradeKeyCase>& param) {
      return std::string(param.param.name);
    });

// The error count survives the return to the menu: 2 errors from the first run and 1 from the
// second give a grade with 3.
TEST(FlowchartBuild, SecondRunGoesOnCounting) {
  // Set 1 with two errors, Esc from set 2, Enter on the same menu item, set
  // 1 again with one error.
  std::string again = "\"1\" Enter\n" + AFTER_VERDICT + solve_with_alt_g(answer_of(0, 0));
  // The script avoids keys taken from the first deal, since the second run is dealt anew. A single
  // block is a wrong chart whichever kind key 1 places, and Alt+G suits any deal.
  for (std::size_t e = 1; e < 5; ++e) again += solve_with_alt_g(answer_of(0, e));
  const AlgoRun run = run_algo(OPEN_PART5 + set_one_with_two_errors() + "Esc\nwait 5\nEnter\n" +
                               again + "Esc\nwait 5\nEsc\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(grades(run),
            (std::vector<std::pair<std::string, std::string>>{{"2", "4"}, {"3", "3"}}));
  // Each of the two runs loads the exercise's picture once for set 1 and once for set 2, then the
  // menu's.
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 3, 3, 5, 3, 3, 5}));
}

TEST(FlowchartBuild, WholeExerciseFollowsTheOrderOfOperations) {
  // Every chart by Alt+G; 25+5*5 answered first with the block-by-block 150.
  std::string script = OPEN_PART5;
  for (std::size_t s = 0; s < 3; ++s) {
    for (std::size_t e = 0; e < 5; ++e) {
      // Taken block by block the example gives (25 + 5) * 5 = 150, which must be refused. The
      // right answer is 25 + 25 = 50.
      if (s == 0 && e == 4)
        script += "Alt+G Enter\n" + AFTER_VERDICT + "\"150\" Enter\n" + AFTER_VERDICT +
                  typed(answer_of(s, e)) + "Enter\n" + AFTER_VERDICT;
      else
        script += solve_with_alt_g(answer_of(s, e));
    }
    // Space closes the grade. It also reaches the next set but does nothing there, so that set
    // starts with an empty chart.
    script += "Space\n";
  }
  const AlgoRun run = run_algo(script + "wait 5\nEsc\n");
  EXPECT_EQ(run.exit_code, 0);
  // The one error in set 1 is carried along: sets 2 and 3 are solved without errors and still
  // report 1.
  EXPECT_EQ(grades(run),
            (std::vector<std::pair<std::string, std::string>>{{"1", "4"}, {"1", "4"}, {"1", "4"}}));
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 3, 3, 3, 5}));
  std::string expected;
  // Each example gives R for the chart and R for the answer. Index 4, the last of set 1, has the
  // refused 150 between them.
  for (int i = 0; i < 15; ++i) expected += i == 4 ? "RWR" : "RR";
  EXPECT_EQ(verdicts(run.trace), expected);
  const std::vector<std::string> answered = typed_answers(run.trace);
  // Guards the index below. Four examples leave 8 entries, the fifth chart is entry 8, 150 is
  // entry 9 and the right 50 is entry 10.
  ASSERT_GE(answered.size(), 11u);
  EXPECT_EQ(answered[9], "150");  // the example's blocks taken one by one
  for (const char* answer : {"50", "37", "10", "6", "73"})
    EXPECT_NE(std::find(answered.begin(), answered.end(), answer), answered.end()) << answer;
}

namespace {
struct LeaveCase {
  const char* name;
  const char* keys;
  int exit_code;
  // Picture 5 at the end means that the menu came back. It is missing where the key ends the
  // program.
  std::vector<long long> screens;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FlowchartBuildLeave : public ::testing::TestWithParam<LeaveCase> {};

// Leaving in either phase must give no grade, however much was entered. The last Esc closes the
// menu in the cases that return to it.
TEST_P(FlowchartBuildLeave, WithoutAGrade) {
  const LeaveCase& c = GetParam();
  const AlgoRun run = run_algo(OPEN_PART5 + c.keys + "\nwait 5\nEsc\n", quick());
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(screen_ids(run), c.screens);
  EXPECT_TRUE(grades(run).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowchartBuildLeave,
    ::testing::Values(
        LeaveCase{"EscInTheBlockPhase", "\"12\" Esc", 0, {5, 3, 5}},
        LeaveCase{"EscInTheAnswer", "Alt+G Enter idle \"2\" Esc", 0, {5, 3, 5}},
        LeaveCase{"F10InTheBlockPhaseEndsTheProgram", "\"12\" F10", 0, {5, 3}},
        LeaveCase{"F10InTheAnswerEndsTheProgram", "Alt+G Enter idle \"2\" F10", 0, {5, 3}},
        LeaveCase{"AltXInTheAnswerEndsTheProgram", "Alt+G Enter idle Alt+X", 0, {5, 3}}),
    [](const ::testing::TestParamInfo<LeaveCase>& param) { return std::string(param.param.name); });
