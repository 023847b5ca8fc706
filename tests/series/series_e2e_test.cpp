// "Алгоритмы. Часть 2" played from the menu in headless runs.
#include "series_e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace series_e2e;
using Pair = std::pair<std::string, std::string>;

// The whole exercise: three wrong verdicts in stage 1, none in stage 2.
// One run, looked at from several sides.
class SeriesFullRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string script =
        OPEN + "shot stage1_task\n" +
        // A leading zero is wrong; both answers stay, editing resumes in row 1.
        NEXT_PASS + typed("010") + "Enter " + typed("5") + "Enter shot wrong_banner " +
        AFTER_VERDICT + "Backspace Backspace Backspace " + typed("10") + "Enter " + AFTER_VERDICT +
        // Wrong in row 2; Down reaches it from row 1.
        NEXT_PASS + typed("17") + "Enter " + typed("5") + "Enter " + AFTER_VERDICT +
        "Down Backspace " + typed("4") + "Enter " + AFTER_VERDICT +
        // A fourth character is refused: "3200" is typed as "320".
        NEXT_PASS + typed("3200") + "Enter " + typed("21") + "Enter " + AFTER_VERDICT +
        "Backspace Enter " + AFTER_VERDICT +
        // Spaces are not taken into an answer.
        NEXT_PASS + typed(" 18") + "Enter " + typed("3 0") + "Enter " + AFTER_VERDICT +
        stage1_tasks(4, 5) + "shot grade1\n" + CLOSE_GRADE +
        // Stage 2 along the Enter walk, the first task shot before its last Enter.
        NEXT_PASS + typed("11") + "Enter " + NEXT_PASS + typed("13") + "Enter " + NEXT_PASS +
        typed("6") + "Enter " + NEXT_PASS + typed("7") + "shot stage2_typed Enter " +
        AFTER_VERDICT + stage2_tasks(1, 5) + "shot grade2\n" + CLOSE_GRADE + "Esc\n";
    run_ = new AlgoRun(run(script));
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  static AlgoRun* run_;
};
AlgoRun* SeriesFullRun::run_ = nullptr;

TEST_F(SeriesFullRun, GradesCountEachStageOnItsOwn) {
  EXPECT_EQ(grades(*run_), (std::vector<Pair>{{"3", "3"}, {"0", "5"}}));
  EXPECT_EQ(verdicts(run_->trace),
            "WRWRWRRR"
            "RRRRR");
  EXPECT_EQ(screen_ids(*run_), (std::vector<long long>{5, 1, 1, 5}));
}

TEST_F(SeriesFullRun, JudgesTheAnswersAsTyped) {
  EXPECT_EQ(
      typed_answers(run_->trace),
      (std::vector<std::string>{
          "010 / 5", "10 / 5", "17 / 5", "17 / 4", "320 / 21", "32 / 21", "18 / 30", "58 / 18",
          // Stage 2: row 1 positions 5 and 6, then row 2.
          "11 13 / 6 7", "35 39 / 7 1", "48 96 / 64 128", "19 17 / 38 40", "21 25 / 27 32"}));
}

// Stage 1 shows four numbers of each row and asks for the fifth, stage 2
// shows four and asks for two more.
TEST_F(SeriesFullRun, AsksEachTaskOfBothStagesOnce) {
  std::vector<std::string> asked;
  for (const Question& q : questions(*run_)) asked.push_back(q.asked);
  ASSERT_EQ(asked.size(), 10u);
  EXPECT_EQ(asked[0], "2 4 6 8 _ / 1 2 3 4 _");
  EXPECT_EQ(asked[5], "3 5 7 9 _ _ / 2 3 4 5 _ _");
  for (std::size_t i = 0; i < asked.size(); ++i)
    EXPECT_EQ(std::count(asked[i].begin(), asked[i].end(), '_'), i < 5 ? 2 : 4) << asked[i];
}

TEST_F(SeriesFullRun, FeedbackAreaIsPaintedOverAfterEveryVerdict) {
  // Each answer's banner is painted over before the next answer.
  std::vector<bool> cleared;
  for (const TraceEvent& e : run_->trace) {
    if (e.ev == "answer") cleared.push_back(false);
    if (!cleared.empty() && find_fill({e}, 117, 126, 210, 142, 112) != nullptr)
      cleared.back() = true;
  }
  EXPECT_EQ(cleared, std::vector<bool>(13, true));
}

// Stage 1: Enter, the arrows, Esc.
TEST(SeriesStage1, EnterAndArrowsMoveBetweenTheTwoFields) {
  const std::string script =
      OPEN +
      // Both empty: Enter in row 1 opens row 2; Enter there goes back to row 1.
      NEXT_PASS + "Enter " + typed("5") + "Enter\n" +
      // Row 1 still empty: Enter reopens row 1, no verdict.
      NEXT_PASS + "Enter\n" +
      // Row 2 filled: Enter in row 1 judges at once.
      NEXT_PASS + typed("10") + "Enter " + AFTER_VERDICT +
      // Down to row 2, Up back to row 1.
      NEXT_PASS + typed("1") + "Down " + typed("4") + "Up " + NEXT_PASS + typed("7") + "Enter " +
      AFTER_VERDICT +
      // Esc in the row-2 field leaves at once: no grade, no stage 2.
      NEXT_PASS + typed("3") + "Enter Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(verdicts(r.trace), "RR");
  EXPECT_EQ(typed_answers(r.trace), (std::vector<std::string>{"10 / 5", "17 / 4"}));
  EXPECT_TRUE(grades(r).empty());
  EXPECT_EQ(result_statuses(r), (std::vector<std::string>{"interrupted"}));
  EXPECT_EQ(screen_ids(r), (std::vector<long long>{5, 1, 5}));
}

// F1 several times, in both stages, then Esc in stage 2 after the stage-1 grade.
TEST(SeriesHints, ShowTheNumberInBoldAndCountNoError) {
  const std::string script =
      OPEN + NEXT_PASS + "F1 shot hint " + AFTER_VERDICT + "F1 " + AFTER_VERDICT +  // row 1, twice
      typed("10") + "Enter F1 " + AFTER_VERDICT + "shot after_hint " +              // row 2
      typed("5") + "Enter " + AFTER_VERDICT + stage1_tasks(1, 5) + CLOSE_GRADE +
      // Stage 2: a hint in field 3, then the task solved.
      NEXT_PASS + typed("11") + "Enter " + NEXT_PASS + "F1 " + AFTER_VERDICT + "shot after_hint2 " +
      typed("13") + "Enter " + NEXT_PASS + typed("6") + "Enter " + NEXT_PASS + typed("7") +
      "Enter " + AFTER_VERDICT +
      // Esc in stage 2: back to the menu without the stage-2 grade.
      NEXT_PASS + "Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(grades(r), (std::vector<Pair>{{"0", "5"}}));
  EXPECT_EQ(verdicts(r.trace), "RRRRRR");
  EXPECT_EQ(screen_ids(r), (std::vector<long long>{5, 1, 1, 5}));
  // Three hints in stage 1, one in stage 2, and the fields go on where they were.
  const Events stage2 = from_stage(r.trace, 2);
  EXPECT_EQ(count_hints(r.trace), 4);
  EXPECT_EQ(count_hints(stage2), 1);
  const std::vector<std::string> answered = typed_answers(r.trace);
  ASSERT_EQ(answered.size(), 6u);
  EXPECT_EQ(answered[0], "10 / 5");
  EXPECT_EQ(answered[5], "11 13 / 6 7");

  // And the feedback area is plain again while the pupil types on.
  for (const char* shot : {"after_hint.png", "after_hint2.png"}) {
    std::vector<unsigned char> pixels, palette;
    ASSERT_TRUE(testing_support::read_shot(r.shots / shot, pixels, palette)) << shot;
    int stray = 0;
    for (int y = 126; y <= 142; ++y)
      for (int x = 117; x <= 210; ++x)
        stray += pixels[static_cast<std::size_t>(y * 320 + x)] != 112;
    EXPECT_EQ(stray, 0) << shot;
  }
}

// '+' ends stage 1 without a grade from either field; in stage 2 it only
// closes and reopens the field.
class SeriesPlus : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Stage1Field, SeriesPlus,
                         ::testing::Values("\"1\" \"+\"",           // row 1
                                           "\"10\" Enter \"+\""));  // row 2

TEST_P(SeriesPlus, SkipsStage1AndOnlyReopensTheFieldInStage2) {
  const std::string script =
      OPEN + NEXT_PASS + GetParam() + "\n" + NEXT_PASS + typed("1") + typed("+") + NEXT_PASS +
      typed("1") + "Enter " + NEXT_PASS + typed("13") + "Enter " + NEXT_PASS + typed("6") +
      "Enter " + NEXT_PASS + typed("7") + "Enter " + AFTER_VERDICT + NEXT_PASS + "Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_TRUE(grades(r).empty());
  EXPECT_EQ(result_statuses(r), (std::vector<std::string>{"skipped", "interrupted"}));
  EXPECT_EQ(screen_ids(r), (std::vector<long long>{5, 1, 1, 5}));
  // The one answer, judged right, is stage 2's: the "1" typed before "+" stayed in field 1.
  ASSERT_FALSE(from_stage(r.trace, 2).empty());
  EXPECT_EQ(typed_answers(from_stage(r.trace, 2)), (std::vector<std::string>{"11 13 / 6 7"}));
  EXPECT_EQ(verdicts(r.trace), "R");
}

// Stage 2: every arrow of the field table, and a wrong verdict that keeps
// the answers and the field.
TEST(SeriesStage2, ArrowsFollowTheFieldTableAndAWrongVerdictKeepsTheField) {
  const std::string script =
      OPEN + NEXT_PASS + typed("+") + "\n" +
      // 1 Right 3 Down 4 Left 2 Up 1, then Enter judges: field 4 is wrong.
      NEXT_PASS + typed("11") + "Right " + NEXT_PASS + typed("13") + "Down " + NEXT_PASS +
      typed("8") + "Left " + NEXT_PASS + typed("6") + "Up " + NEXT_PASS + "Enter " + AFTER_VERDICT +
      // Still field 1: Right, Down reach field 4 again.
      "Right " + NEXT_PASS + "Down " + NEXT_PASS + "Backspace " + typed("7") + "Enter " +
      AFTER_VERDICT + stage2_tasks(1, 3) +
      // 1 Down 2 Right 4 Up 3 Left 1.
      NEXT_PASS + typed("19") + "Down " + NEXT_PASS + typed("38") + "Right " + NEXT_PASS +
      typed("40") + "Up " + NEXT_PASS + typed("17") + "Left " + NEXT_PASS + "Enter " +
      AFTER_VERDICT + stage2_tasks(4, 5) + CLOSE_GRADE + "Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(verdicts(r.trace), "WRRRRR");
  EXPECT_EQ(grades(r), (std::vector<Pair>{{"1", "4"}}));
  EXPECT_EQ(typed_answers(r.trace),
            (std::vector<std::string>{"11 13 / 6 8", "11 13 / 6 7", "35 39 / 7 1", "48 96 / 64 128",
                                      "19 17 / 38 40", "21 25 / 27 32"}));
}

// A key pressed during a verdict or hint pause ends the pause and is thrown
// away before the next field opens.
TEST(SeriesPauses, KeysPressedDuringAStage1PauseNeverReachAField) {
  const std::string script =
      OPEN + NEXT_PASS + typed("10") + "Enter " + typed("6") + "Enter wait 5 \"9\"\n" +  // wrong
      NEXT_PASS + "Down Backspace " + typed("5") + "Enter wait 5 \"9\"\n" +              // right
      NEXT_PASS + "F1 wait 5 \"9\"\n" +                                                  // hint
      NEXT_PASS + typed("17") + "Enter " + typed("4") + "Enter wait 5 \"9\"\n" +         // right
      NEXT_PASS + "Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(count_key(r, '9'), 0);
  EXPECT_EQ(verdicts(r.trace), "WRR");
  EXPECT_EQ(typed_answers(r.trace), (std::vector<std::string>{"10 / 6", "10 / 5", "17 / 4"}));
  EXPECT_EQ(count_hints(r.trace), 1);
}

TEST(SeriesPauses, KeysPressedDuringAStage2PauseNeverReachAField) {
  const std::string script = OPEN + NEXT_PASS + typed("+") + "\n" +
                             // All four filled with field 4 wrong, judged from field 1.
                             NEXT_PASS + typed("11") + "Enter " + NEXT_PASS + typed("13") +
                             "Enter " + NEXT_PASS + typed("6") + "Enter " + NEXT_PASS + typed("8") +
                             "Up " + NEXT_PASS + "Left " + NEXT_PASS + "Enter wait 5 \"9\"\n" +
                             // Field 1 again: a hint, then on to field 4 to put it right.
                             NEXT_PASS + "F1 wait 5 \"9\"\n" + NEXT_PASS + "Right " + NEXT_PASS +
                             "Down " + NEXT_PASS + "Backspace " + typed("7") +
                             "Enter wait 5 \"9\"\n" + NEXT_PASS + "Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(count_key(r, '9'), 0);
  EXPECT_EQ(verdicts(r.trace), "WR");
  EXPECT_EQ(typed_answers(r.trace), (std::vector<std::string>{"11 13 / 6 8", "11 13 / 6 7"}));
  EXPECT_EQ(count_hints(r.trace), 1);
}

// F10 and Alt+X in an answer field end the whole program at once, from
// either stage, without going back to the menu.
struct QuitCase {
  const char* name;
  const char* keys;
  std::vector<long long> screens;
};

class SeriesQuit : public ::testing::TestWithParam<QuitCase> {};

INSTANTIATE_TEST_SUITE_P(
    Keys, SeriesQuit,
    ::testing::Values(QuitCase{"F10InStage1", "wait 2 \"1\" F10", {5, 1}},
                      QuitCase{"AltXInStage1Row2", "wait 2 Enter Alt+X", {5, 1}},
                      QuitCase{"F10InStage2", "wait 2 \"+\" wait 2 F10", {5, 1, 1}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(SeriesQuit, EndsTheProgramFromAnAnswerField) {
  const AlgoRun r = testing_support::run_algo(OPEN + GetParam().keys + "\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(screen_ids(r), GetParam().screens);
  EXPECT_TRUE(grades(r).empty());
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back().ev, "exit");
}

// column_step and error_count outlive a run: stage 2 leaves the step at 40
// and an error behind, and stage 1 of the next run starts afresh.
TEST(SeriesRepeat, Stage1OfASecondRunStartsAfresh) {
  const std::string script = OPEN + NEXT_PASS + typed("+") + "\n" + NEXT_PASS + typed("1") +
                             "Right " + NEXT_PASS + typed("1") + "Down " + NEXT_PASS + typed("1") +
                             "Left " + NEXT_PASS + typed("1") + "Enter " + AFTER_VERDICT + "Esc\n" +
                             // The menu keeps the item that was run.
                             "wait 5 Enter " + stage1_tasks(0, 5) + CLOSE_GRADE + NEXT_PASS +
                             "Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(screen_ids(r), (std::vector<long long>{5, 1, 1, 5, 1, 1, 5}));
  EXPECT_EQ(verdicts(r.trace), "WRRRRR");
  EXPECT_EQ(grades(r), (std::vector<Pair>{{"0", "5"}}));
  // The second run asks stage 1 from its first task, with the columns 50 apart again.
  const std::vector<Question> asked = questions(r);
  ASSERT_EQ(asked.size(), 8u);
  EXPECT_EQ(asked[2].asked, "2 4 6 8 _ / 1 2 3 4 _");
  std::vector<TraceEvent> second_run = from_screen(r.trace, 5);
  second_run = from_screen(std::vector<TraceEvent>(second_run.begin() + 1, second_run.end()), 5);
  second_run = from_screen(second_run, 1);
  std::vector<long long> frames;
  for (const TraceEvent& e : second_run)
    if (e.ev == "image" && e.str("name") == "NUMBER_BOX") frames.push_back(e.num("x"));
  ASSERT_GE(frames.size(), 5u);
  EXPECT_EQ(std::vector<long long>(frames.begin(), frames.begin() + 5),
            (std::vector<long long>{47, 97, 147, 197, 247}));
  const auto column1 = texts_at(second_run, 111, 73);
  ASSERT_FALSE(column1.empty());
  EXPECT_EQ(column1.front(), "4");
}

}  // namespace
