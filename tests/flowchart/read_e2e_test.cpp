// Часть 6 played from the menu in headless runs.
#include <gtest/gtest.h>

#include "exercises/flowchart/example_catalogue.h"
#include "flowchart_e2e.h"

namespace fc = exercises::flowchart;
using namespace flowchart_e2e;

namespace {

const fc::FlowExample& example_of(std::size_t set, std::size_t e) {
  return fc::READ_SETS[set].examples[e];
}

// Both entries of an example typed right, up to the next chart.
std::string solve(std::size_t set, std::size_t e) {
  // Each entry is followed by its wait, so that the next text is typed only after the verdict.
  return typed(fc::example_text(example_of(set, e))) + "Enter\n" + AFTER_VERDICT +
         typed(example_of(set, e).answer.text()) + "Enter\n" + AFTER_VERDICT;
}

// Set 1 with two errors: the operations swapped, then the answer "090".
std::string set_one_with_two_errors() {
  // 8*7+34 has the same value as the chart but not its text, and 090 the same value as 90. Both
  // count as errors, and each is then corrected so that the set goes on.
  std::string s = "\"8*7+34\" Enter\n" + AFTER_VERDICT + "\"7*8+34\" Enter\n" + AFTER_VERDICT +
                  "\"090\" Enter\n" + AFTER_VERDICT + "\"90\" Enter\n" + AFTER_VERDICT;
  for (std::size_t e = 1; e < 5; ++e) s += solve(0, e);
  return s;
}

}  // namespace

// The text typed here is left unfinished and never judged, so the trace holds a single question
// and the chart stays on the screen.
TEST(FlowchartRead, AsksForTheExampleOfTheChartDrawn) {
  const AlgoRun run = run_algo(OPEN_PART6 + "shot chart\n\"7*8+3\" shot typed\n", quick());
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 4}));
  const std::vector<Question> asked = questions(run);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].asked, "НАЧАЛО | 7 | *8 | +34 | ВЫВОД | КОНЕЦ");
  EXPECT_TRUE(asked[0].dealt.empty());
  // The row also serves as the kind of block, because the kinds are numbered in the order of the
  // chart.
  for (int row = 0; row < 6; ++row) {
    const int top = 49 + 23 * row;
    // The output block's picture starts 8 pixels further left than the others.
    const int left = row == fc::BLOCK_OUTPUT ? 47 : 55;
    EXPECT_EQ(count_image(run.trace, image_of(row), left, top), 1) << "row " << row;
  }

  const Shot shot = load_shot(run, "chart");
  // Arrows below rows 0 to 4, none below the last block.
  for (int row = 0; row < 5; ++row) {
    const int top = 49 + 23 * row;
    // For row 0 the shaft runs from y 68 to 71, and the next block starts at 72.
    for (int y = top + 19; y <= top + 22; ++y) EXPECT_EQ(shot.at(76, y), 193) << "row " << row;
    EXPECT_EQ(shot.at(74, top + 20), 193) << "row " << row;
    EXPECT_EQ(shot.at(78, top + 20), 193) << "row " << row;
  }
  // The last block starts at 49 + 23 * 5 = 164.
  for (int y = 164 + 19; y <= 164 + 22; ++y) EXPECT_NE(shot.at(76, y), 193);
  // Drawn opaque, the corners outside the ovals are colour 204.
  EXPECT_EQ(shot.at(55, 49), 204);
  EXPECT_EQ(shot.at(96, 164 + 18), 204);
}

namespace {
struct EntryCase {
  const char* name;
  const char* keys;
  const char* verdicts;
  // Read only by the answer tests; the cases for the example leave it empty.
  const char* typed = "";  // the last answer judged
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FlowchartReadExample : public ::testing::TestWithParam<EntryCase> {};

// The chart's labels 7, *8 and +34 must be typed in this order with nothing added.
TEST_P(FlowchartReadExample, MustBeTheThreeLabelsJoined) {
  const EntryCase& c = GetParam();
  const AlgoRun run = run_algo(OPEN_PART6 + c.keys + "\n", quick());
  EXPECT_EQ(verdicts(run.trace), c.verdicts);
}

// An empty entry opens again without a verdict, whether it was ended by Enter or by an arrow, so
// those cases show a single R. Texts of equal value such as 34+7*8 are wrong, and after a wrong
// text the same example can be tried again.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowchartReadExample,
    ::testing::Values(EntryCase{"Right", "\"7*8+34\" Enter", "R"},
                      EntryCase{"WithEqualsSign", "\"7*8+34=\" Enter", "W"},
                      EntryCase{"OperationsSwapped", "\"8*7+34\" Enter", "W"},
                      EntryCase{"OtherOrder", "\"34+7*8\" Enter", "W"},
                      EntryCase{"ArrowTakesTheText", "\"7*8+34\" Down", "R"},
                      EntryCase{"EmptyEnterReopens", "Enter Enter \"7*8+34\" Enter", "R"},
                      EntryCase{"EmptyArrowReopens", "Up Left \"7*8+34\" Enter", "R"},
                      EntryCase{"WrongThenRight", "\"7*8+35\" Enter idle \"7*8+34\" Enter", "WR"}),
    [](const ::testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

// The example typed right becomes the question of the answer phase.
TEST(FlowchartRead, TheRightExampleIsAskedForItsResult) {
  // The equals sign appears only in the second question and is not part of what the pupil types,
  // as the case WithEqualsSign shows.
  const AlgoRun run = run_algo(OPEN_PART6 + "\"7*8+34\" Enter\n" + AFTER_VERDICT, quick());
  EXPECT_EQ(typed_answers(run.trace), (std::vector<std::string>{"7*8+34"}));
  const std::vector<Question> asked = questions(run);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].asked, "7*8+34=");
}

class FlowchartReadAnswer : public ::testing::TestWithParam<EntryCase> {};

// The example is entered right first, which accounts for the leading R and for the first of the
// two typed entries.
TEST_P(FlowchartReadAnswer, IsComparedAsText) {
  const EntryCase& c = GetParam();
  const AlgoRun run = run_algo(
      OPEN_PART6 + "\"7*8+34\" Enter\n" + AFTER_VERDICT + c.keys + "\nshot answered\n", quick());
  EXPECT_EQ(verdicts(run.trace), std::string("R") + c.verdicts);
  const std::vector<std::string> answered = typed_answers(run.trace);
  // Two entries in the case EmptyReopens as well: an empty answer leaves no trace, while Часть 5
  // judges it.
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_EQ(answered[1], c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowchartReadAnswer,
    ::testing::Values(EntryCase{"Right", "\"90\" Enter", "R", "90"},
                      EntryCase{"LeadingZero", "\"090\" Enter", "W", "090"},
                      EntryCase{"Wrong", "\"91\" Enter", "W", "91"},
                      EntryCase{"EmptyReopens", "Enter \"90\" Enter", "R", "90"},
                      EntryCase{"ArrowTakesTheText", "\"90\" Right", "R", "90"}),
    [](const ::testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

namespace {
struct GradeKeyCase {
  const char* name;
  const char* keys;  // the key that closes the grade of set 1, and what follows
  const char* verdicts_after;
};
void PrintTo(const GradeKeyCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FlowchartReadGradeKey : public ::testing::TestWithParam<GradeKeyCase> {};

// The key that closes the grade goes on to the editor of set 2. If it were lost, the 8 would be
// missing from 81/9+90 and the verdict would be W.
TEST_P(FlowchartReadGradeKey, ReachesTheNextSetsEditor) {
  const GradeKeyCase& c = GetParam();
  const AlgoRun run = run_algo(
      OPEN_PART6 + set_one_with_two_errors() + c.keys + "\n" + AFTER_VERDICT + "Esc\nwait 5\nEsc\n",
      quick());
  EXPECT_EQ(run.exit_code, 0);
  // The errors, then the mark.
  ASSERT_EQ(grades(run), (std::vector<std::pair<std::string, std::string>>{{"2", "4"}}));
  // Picture 4 belongs to this exercise and is loaded once for each set; 5 is the menu's.
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 4, 4, 5}));
  const Events set_two = from_stage(run.trace, 2);
  ASSERT_FALSE(set_two.empty());
  EXPECT_EQ(verdicts(set_two), c.verdicts_after);
}

// Enter meets an empty entry in set 2, which only opens again, so the text after it gives the only
// verdict there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowchartReadGradeKey,
    ::testing::Values(GradeKeyCase{"DigitIsTheFirstCharacter", "\"8\" \"1/9+90\" Enter", "R"},
                      GradeKeyCase{"EnterOnlyReopens", "Enter \"81/9+90\" Enter", "R"},
                      GradeKeyCase{"EscLeaves", "Esc", ""}),
    [](const ::testing::TestParamInfo<GradeKeyCase>& param) {
      return std::string(param.param.name);
    });

// Errors add up across a return to the menu: 2 from the first run and the refused 102 from the
// second make 3, and the mark drops to 3.
TEST(FlowchartRead, SecondRunGoesOnCounting) {
  std::string again = "\"7*8+34\" Enter\n" + AFTER_VERDICT + "\"102\" Enter\n" + AFTER_VERDICT +
                      "\"90\" Enter\n" + AFTER_VERDICT;
  for (std::size_t e = 1; e < 5; ++e) again += solve(0, e);
  const AlgoRun run = run_algo(OPEN_PART6 + set_one_with_two_errors() + "Esc\nwait 5\nEnter\n" +
                               again + "Esc\nwait 5\nEsc\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(grades(run),
            (std::vector<std::pair<std::string, std::string>>{{"2", "4"}, {"3", "3"}}));
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 4, 4, 5, 4, 4, 5}));
}

TEST(FlowchartRead, WholeExerciseFollowsTheOrderOfOperations) {
  // 100-49*2 is answered first with 102, what the blocks give one by one.
  std::string script = OPEN_PART6;
  for (std::size_t s = 0; s < 3; ++s) {
    for (std::size_t e = 0; e < 5; ++e) {
      // The fourth example of set 3. From left to right it gives (100 - 49) * 2 = 102, by the
      // order of operations 100 - 98 = 2.
      if (s == 2 && e == 3)
        script += "\"100-49*2\" Enter\n" + AFTER_VERDICT + "\"102\" Enter\n" + AFTER_VERDICT +
                  "\"2\" Enter\n" + AFTER_VERDICT;
      else
        script += solve(s, e);
    }
    // Space closes the grade and must leave no character in the next editor, or the first example
    // of that set would be judged wrong.
    script += "Space\n";
  }
  const AlgoRun run = run_algo(script + "wait 5\nEsc\n");
  EXPECT_EQ(run.exit_code, 0);
  // The error comes in the last set, so the first two grades stay at 0 errors and mark 5.
  EXPECT_EQ(grades(run),
            (std::vector<std::pair<std::string, std::string>>{{"0", "5"}, {"0", "5"}, {"1", "4"}}));
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 4, 4, 4, 5}));
  std::string expected;
  // Index 13 is 2 * 5 + 3, the example with the refused 102 between its two right entries.
  for (int i = 0; i < 15; ++i) expected += i == 13 ? "RWR" : "RR";
  EXPECT_EQ(verdicts(run.trace), expected);
}

namespace {
struct LeaveCase {
  const char* name;
  const char* keys;
  std::vector<long long> screens;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FlowchartReadLeave : public ::testing::TestWithParam<LeaveCase> {};

// Leaving must drop the unfinished text without judging it. An R from an example entered earlier
// is allowed, a W is not.
TEST_P(FlowchartReadLeave, WithoutAGrade) {
  const LeaveCase& c = GetParam();
  const AlgoRun run = run_algo(OPEN_PART6 + c.keys + "\nwait 5\nEsc\n", quick());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(screen_ids(run), c.screens);
  EXPECT_TRUE(grades(run).empty());
  EXPECT_EQ(verdicts(run.trace).find('W'), std::string::npos);
}

// Esc returns to the menu, so picture 5 is loaded again. F10 and Alt+X end the program, and the
// list stops at the exercise's picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowchartReadLeave,
    ::testing::Values(LeaveCase{"EscInTheExample", "\"7*8\" Esc", {5, 4, 5}},
                      LeaveCase{"EscInTheAnswer", "\"7*8+34\" Enter idle \"9\" Esc", {5, 4, 5}},
                      LeaveCase{"F10EndsTheProgram", "\"7*8\" F10", {5, 4}},
                      LeaveCase{"AltXEndsTheProgram", "\"7*8+34\" Enter idle Alt+X", {5, 4}}),
    [](const ::testing::TestParamInfo<LeaveCase>& param) { return std::string(param.param.name); });
