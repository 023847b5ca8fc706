// "Алгоритмы. Часть 2" played from the menu in headless runs.
#include "series_e2e.h"

#include <gtest/gtest.h>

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
        AFTER_PAUSE + "Backspace Backspace Backspace " + typed("10") + "Enter " + AFTER_PAUSE +
        // Wrong in row 2; Down reaches it from row 1.
        NEXT_PASS + typed("17") + "Enter " + typed("5") + "Enter " + AFTER_PAUSE +
        "Down Backspace " + typed("4") + "Enter " + AFTER_PAUSE +
        // A fourth character is refused: "3200" is typed as "320".
        NEXT_PASS + typed("3200") + "Enter " + typed("21") + "Enter " + AFTER_PAUSE +
        "Backspace Enter " + AFTER_PAUSE +
        // Spaces are not taken into an answer.
        NEXT_PASS + typed(" 18") + "Enter " + typed("3 0") + "Enter " + AFTER_PAUSE +
        stage1_tasks(4, 5) + "shot grade1\n" + CLOSE_GRADE +
        // Stage 2 along the Enter walk, the first task shot before its last Enter.
        NEXT_PASS + typed("11") + "Enter " + NEXT_PASS + typed("13") + "Enter " + NEXT_PASS +
        typed("6") + "Enter " + NEXT_PASS + typed("7") + "shot stage2_typed Enter " + AFTER_PAUSE +
        stage2_tasks(1, 5) + "shot grade2\n" + CLOSE_GRADE + "Esc\n";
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
  EXPECT_EQ(banners(*run_),
            "WRWRWRRR"
            "RRRRR");
  EXPECT_EQ(screen_ids(*run_), (std::vector<long long>{5, 1, 1, 5}));
}

TEST_F(SeriesFullRun, Stage1JudgesTheAnswersAsTyped) {
  const auto segments = by_banner(*run_);
  ASSERT_GE(segments.size(), 9u);
  const std::vector<Pair> judged = {{"010", "5"},  {"10", "5"},  {"17", "5"},  {"17", "4"},
                                    {"320", "21"}, {"32", "21"}, {"18", "30"}, {"58", "18"}};
  for (std::size_t i = 0; i < judged.size(); ++i)
    EXPECT_EQ(judged_stage1(segments[i]), judged[i]) << "verdict " << i + 1;
}

TEST_F(SeriesFullRun, PromptAndColumnsStandWhereTheColumnStepPutsThem) {
  const auto segments = by_banner(*run_);
  ASSERT_GE(segments.size(), 9u);
  // Before the first verdict: the prompt and stage-1 task 1 with a step of 50.
  const auto first = from_screen(segments[0], 1);
  EXPECT_EQ(texts_at(first, 160, 20),
            (std::vector<std::string>{"Догадайся, по какому алгоритму записаны"}));
  EXPECT_EQ(texts_at(first, 160, 33),
            (std::vector<std::string>{"числовые ряды. Запиши недостающие числа."}));
  for (const TraceEvent& e : first)
    if (e.ev == "text" && (e.num("y") == 20 || e.num("y") == 33)) {
      EXPECT_EQ(e.num("color"), 15);
      EXPECT_EQ(e.str("align"), "[1,0]");
    }
  const char* row1[] = {"2", "4", "6", "8"};
  const char* row2[] = {"1", "2", "3", "4"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(texts_at(first, 61 + 50 * k, 73), (std::vector<std::string>{row1[k]})) << k;
    EXPECT_EQ(texts_at(first, 61 + 50 * k, 89), (std::vector<std::string>{row2[k]})) << k;
  }
  for (const TraceEvent& e : first)
    if (e.ev == "text" && (e.num("y") == 73 || e.num("y") == 89)) {
      EXPECT_EQ(e.num("color"), 15);
      EXPECT_EQ(e.num("scale"), 1);  // size 4
      EXPECT_EQ(e.str("align"), "[1,1]");
    }
  std::vector<long long> frames;
  for (const TraceEvent& e : first)
    if (e.ev == "image" && e.str("name") == "NUMBER_BOX") {
      EXPECT_EQ(e.num("y"), 57);
      EXPECT_EQ(e.num("key"), 111);
      frames.push_back(e.num("x"));
    }
  ASSERT_GE(frames.size(), 5u);
  EXPECT_EQ(std::vector<long long>(frames.begin(), frames.begin() + 5),
            (std::vector<long long>{47, 97, 147, 197, 247}));

  // After the last stage-1 verdict: stage-2 task 1 with a step of 40 and
  // empty frames for columns 4 and 5.
  const auto& second = segments[8];
  const char* s2row1[] = {"3", "5", "7", "9"};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(texts_at(second, 61 + 40 * k, 73), (std::vector<std::string>{s2row1[k]})) << k;
  frames.clear();
  for (const TraceEvent& e : second)
    if (e.ev == "image" && e.str("name") == "NUMBER_BOX") frames.push_back(e.num("x"));
  ASSERT_GE(frames.size(), 6u);
  EXPECT_EQ(std::vector<long long>(frames.begin(), frames.begin() + 6),
            (std::vector<long long>{47, 87, 127, 167, 207, 247}));
  // The stage-2 answers of task 1 as judged, white and centred.
  EXPECT_EQ(last_text_at(second, 220, 75), "11");
  EXPECT_EQ(last_text_at(second, 220, 91), "6");
  EXPECT_EQ(last_text_at(second, 260, 75), "13");
  EXPECT_EQ(last_text_at(second, 260, 91), "7");
  for (const TraceEvent& e : second)
    if (e.ev == "text" && (e.num("x") == 220 || e.num("x") == 260)) {
      EXPECT_EQ(e.num("color"), 15);
      EXPECT_EQ(e.str("align"), "[1,0]");
    }
}

TEST_F(SeriesFullRun, FeedbackAreaIsPaintedOverAfterEveryVerdict) {
  const auto segments = by_banner(*run_);
  ASSERT_EQ(segments.size(), 14u);
  for (std::size_t i = 1; i < segments.size(); ++i) {
    bool cleared = false;
    for (const TraceEvent& e : segments[i])
      if (e.ev == "fill" && e.num("x1") == 117 && e.num("y1") == 126 && e.num("x2") == 210 &&
          e.num("y2") == 142 && e.num("color") == 112)
        cleared = true;
    EXPECT_TRUE(cleared) << "after verdict " << i;
  }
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
      NEXT_PASS + typed("10") + "Enter " + AFTER_PAUSE +
      // Down to row 2, Up back to row 1.
      NEXT_PASS + typed("1") + "Down " + typed("4") + "Up " + NEXT_PASS + typed("7") + "Enter " +
      AFTER_PAUSE +
      // Esc in the row-2 field leaves at once: no grade, no stage 2.
      NEXT_PASS + typed("3") + "Enter Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(banners(r), "RR");
  const auto segments = by_banner(r);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(judged_stage1(segments[0]), Pair("10", "5"));
  EXPECT_EQ(judged_stage1(segments[1]), Pair("17", "4"));
  EXPECT_TRUE(grades(r).empty());
  EXPECT_EQ(screen_ids(r), (std::vector<long long>{5, 1, 5}));
  // The answers stand white and centred below the column, whichever field was open.
  int answers = 0;
  for (const TraceEvent& e : r.events("text"))
    if (e.num("x") == 260) {
      ++answers;
      EXPECT_EQ(e.num("color"), 15) << e.str("text") << " at y " << e.num("y");
      EXPECT_EQ(e.str("align"), "[1,0]");
    }
  EXPECT_GE(answers, 8);
}

// F1 several times, in both stages, then Esc in stage 2 after the stage-1 grade.
TEST(SeriesHints, ShowTheNumberInBoldAndCountNoError) {
  const std::string script =
      OPEN + NEXT_PASS + "F1 shot hint " + AFTER_PAUSE + "F1 " + AFTER_PAUSE +  // row 1, twice
      typed("10") + "Enter F1 " + AFTER_PAUSE + "shot after_hint " +            // row 2
      typed("5") + "Enter " + AFTER_PAUSE + stage1_tasks(1, 5) + CLOSE_GRADE +
      // Stage 2: a hint in field 3, then the task solved.
      NEXT_PASS + typed("11") + "Enter " + NEXT_PASS + "F1 " + AFTER_PAUSE + "shot after_hint2 " +
      typed("13") + "Enter " + NEXT_PASS + typed("6") + "Enter " + NEXT_PASS + typed("7") +
      "Enter " + AFTER_PAUSE +
      // Esc in stage 2: back to the menu without the stage-2 grade.
      NEXT_PASS + "Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(grades(r), (std::vector<Pair>{{"0", "5"}}));
  EXPECT_EQ(banners(r), "RRRRRR");
  EXPECT_EQ(screen_ids(r), (std::vector<long long>{5, 1, 1, 5}));

  // Each hint is the stored number drawn twice, one pixel apart, large.
  std::vector<std::string> hints;
  for (const TraceEvent& e : r.events("text")) {
    if (e.num("y") != 136) continue;
    EXPECT_EQ(e.num("color"), 1);
    EXPECT_EQ(e.num("scale"), 2);  // size 8
    EXPECT_EQ(e.str("align"), "[1,1]");
    hints.push_back(std::to_string(e.num("x")) + ":" + e.str("text"));
  }
  EXPECT_EQ(hints, (std::vector<std::string>{"160:10", "161:10", "160:10", "161:10", "160:5",
                                             "161:5", "160:13", "161:13"}));

  // After a hint the pupil types in yellow at size 4 again, in the same field.
  const auto first = by_banner(r)[0];
  const auto typed_row2 = texts_at(first, 251, 91);
  ASSERT_EQ(typed_row2.size(), 1u);
  EXPECT_EQ(typed_row2[0], "5");
  for (const TraceEvent& e : first)
    if (e.ev == "text" && e.num("x") == 251 && e.num("y") == 91) {
      EXPECT_EQ(e.num("color"), 14);
      EXPECT_EQ(e.num("scale"), 1);  // size 4
    }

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
      "Enter " + NEXT_PASS + typed("7") + "Enter " + AFTER_PAUSE + NEXT_PASS + "Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_TRUE(grades(r).empty());
  EXPECT_EQ(screen_ids(r), (std::vector<long long>{5, 1, 1, 5}));
  EXPECT_EQ(banners(r), "R");
  const auto before = by_banner(r)[0];
  EXPECT_EQ(last_text_at(before, 220, 75), "11");
  EXPECT_EQ(last_text_at(before, 260, 75), "13");
  EXPECT_EQ(last_text_at(before, 220, 91), "6");
  EXPECT_EQ(last_text_at(before, 260, 91), "7");
}

// Stage 2: every arrow of the field table, and a wrong verdict that keeps
// the answers and the field.
TEST(SeriesStage2, ArrowsFollowTheFieldTableAndAWrongVerdictKeepsTheField) {
  const std::string script =
      OPEN + NEXT_PASS + typed("+") + "\n" +
      // 1 Right 3 Down 4 Left 2 Up 1, then Enter judges: field 4 is wrong.
      NEXT_PASS + typed("11") + "Right " + NEXT_PASS + typed("13") + "Down " + NEXT_PASS +
      typed("8") + "Left " + NEXT_PASS + typed("6") + "Up " + NEXT_PASS + "Enter " + AFTER_PAUSE +
      // Still field 1: Right, Down reach field 4 again.
      "Right " + NEXT_PASS + "Down " + NEXT_PASS + "Backspace " + typed("7") + "Enter " +
      AFTER_PAUSE + stage2_tasks(1, 3) +
      // 1 Down 2 Right 4 Up 3 Left 1.
      NEXT_PASS + typed("19") + "Down " + NEXT_PASS + typed("38") + "Right " + NEXT_PASS +
      typed("40") + "Up " + NEXT_PASS + typed("17") + "Left " + NEXT_PASS + "Enter " + AFTER_PAUSE +
      stage2_tasks(4, 5) + CLOSE_GRADE + "Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(banners(r), "WRRRRR");
  EXPECT_EQ(grades(r), (std::vector<Pair>{{"1", "4"}}));
  const auto segments = by_banner(r);
  ASSERT_EQ(segments.size(), 7u);
  EXPECT_EQ(last_text_at(segments[0], 260, 91), "8");
  EXPECT_EQ(last_text_at(segments[1], 260, 91), "7");
  EXPECT_EQ(last_text_at(segments[1], 220, 75), "11");
  EXPECT_EQ(last_text_at(segments[4], 220, 91), "38");
  EXPECT_EQ(last_text_at(segments[4], 260, 75), "17");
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
  EXPECT_EQ(banners(r), "WRR");
  const auto segments = by_banner(r);
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(judged_stage1(segments[0]), Pair("10", "6"));
  EXPECT_EQ(judged_stage1(segments[1]), Pair("10", "5"));
  EXPECT_EQ(judged_stage1(segments[2]), Pair("17", "4"));
  EXPECT_EQ(texts_at(segments[2], 160, 136), (std::vector<std::string>{"17"}));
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
  EXPECT_EQ(banners(r), "WR");
  const auto segments = by_banner(r);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(texts_at(segments[1], 160, 136), (std::vector<std::string>{"11"}));
  EXPECT_EQ(last_text_at(segments[1], 220, 75), "11");
  EXPECT_EQ(last_text_at(segments[1], 260, 91), "7");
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
                             "Left " + NEXT_PASS + typed("1") + "Enter " + AFTER_PAUSE + "Esc\n" +
                             // The menu keeps the item that was run.
                             "wait 5 Enter " + stage1_tasks(0, 5) + CLOSE_GRADE + NEXT_PASS +
                             "Esc wait 5 Esc\n";
  const AlgoRun r = run(script);
  EXPECT_EQ(screen_ids(r), (std::vector<long long>{5, 1, 1, 5, 1, 1, 5}));
  EXPECT_EQ(banners(r), "WRRRRR");
  EXPECT_EQ(grades(r), (std::vector<Pair>{{"0", "5"}}));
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
