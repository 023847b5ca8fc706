// "Алгоритмы. Часть 4" played from the menu in headless runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercises/matching/match_tables.h"
#include "matching_e2e.h"

namespace {

using namespace matching_e2e;
using exercises::matching::ALGORITHM_SERIES_PAIRS;

// One run answering every question right at once, with a hint in question 6.
class MatchingReversePlay : public SharedPlay<MatchingReversePlay> {
 public:
  static std::string script() {
    return OPEN_PART4 + "shot part4_first\n" + press("25791") + "F1 shot part4_hint idle\n" +
           "\"0\" shot part4_right idle\n" + press("368") + "\"4\" idle shot part4_grade\n" +
           CLOSE_LAST_GRADE;
  }
};

TEST_F(MatchingReversePlay, PlaysFromTheMenuToTheGradeAndBack) {
  const AlgoRun& run = *run_;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 0, 5}));
  EXPECT_EQ(typed_answers(run.trace),
            (std::vector<std::string>{"2", "5", "7", "9", "1", "10", "3", "6", "8", "4"}));
  EXPECT_EQ(verdicts(run.trace), std::string(10, 'R'));
  EXPECT_EQ(grades(run), (Grades{{"0", "5"}}));
  EXPECT_FALSE(run.drew_text("выбери подходящий алгоритм."));
}

// Ten series in normal boxes, the first highlighted, and no operation box
// among the choices.
TEST_F(MatchingReversePlay, DrawsTheSeriesChoices) {
  const auto& start = segments_.at(key_segment(segments_, 13));
  for (int b = 0; b < 10; ++b)
    EXPECT_EQ(count_image(start, "SERIES_BOX_NORMAL", 205, 17 + 17 * b), 1) << b;
  EXPECT_EQ(run_->count_image("OP_BOX_SELECTED"), 0);
  EXPECT_EQ(count_image(start, "SERIES_BOX_SELECTED", 205, 17), 1);
}

TEST_F(MatchingReversePlay, FirstQuestionOnScreen) {
  const Shot shot = load_shot(*run_, "part4_first");
  // Four boxes 23 apart span 3 * 23 + 21 = 90 pixels. Each box is 21 wide, which leaves a
  // two-pixel gap for the link, the first at x 69 and 70.
  EXPECT_EQ(key_pixels(shot, 48, 70, 90, 13), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(shot.at(69 + 23 * k, 76), 15) << "link " << k;
    EXPECT_EQ(shot.at(70 + 23 * k, 76), 15) << "link " << k;
  }
  for (int b = 0; b < 10; ++b) EXPECT_EQ(key_pixels(shot, 205, 17 + 17 * b, 102, 13), 0) << b;
  EXPECT_GT(difference(shot, 205, 17, 205, 34, 102, 13), 0.6);
}

// The prompt is the algorithm in four linked operation boxes, asked in the
// catalogue's order.
TEST_F(MatchingReversePlay, AsksTheTenAlgorithmsInOrder) {
  std::vector<std::string> asked, expected;
  for (const Question& q : questions(*run_)) asked.push_back(q.asked);
  for (const auto& p : ALGORITHM_SERIES_PAIRS) {
    std::string algorithm;
    for (const auto& op : p.algorithm)
      algorithm += (algorithm.empty() ? "" : " ") + std::string(op.text());
    expected.push_back(algorithm);
  }
  EXPECT_EQ(asked, expected);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(count_image(run_->trace, "OP_BOX_NORMAL", 48 + 23 * k, 70), 10);
}

// The sixth question is answered by the tenth choice, "0"; F1 there says "10".
TEST_F(MatchingReversePlay, SixthQuestionIsAnsweredByZero) {
  const auto& hint = segments_.at(key_segment(segments_, 59));
  EXPECT_EQ(count_hints(hint), 1);
  const auto texts = only(hint, "text");
  ASSERT_EQ(texts.size(), 4u);
  for (const TraceEvent& t : texts) EXPECT_EQ(t.str("text"), "10");
  const auto& after_0 = segments_.at(key_segment(segments_, '0'));
  EXPECT_EQ(count_image(after_0, "SERIES_BOX_SELECTED", 205, 170), 2);
  const std::vector<Answer> judged = answers(after_0);
  ASSERT_FALSE(judged.empty());
  EXPECT_EQ(judged[0].typed, "10");
  EXPECT_TRUE(judged[0].right);
}

// Moving the highlight redraws the old and the new choice and nothing else;
// Enter judges; wrong tries count.
TEST(MatchingReverseE2E, HighlightRedrawsTwoRowsAndWrongTriesCount) {
  const AlgoRun run = run_algo(OPEN_PART4 + "Down wait 2 Enter idle " + press("1345") +
                               press("791") + press("03684") + CLOSE_LAST_GRADE);
  EXPECT_EQ(run.exit_code, 0);
  const auto segments = by_key(run);
  const auto& down = segments.at(key_segment(segments, 80, 3));  // three Downs in the menu
  const auto images = only(down, "image");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].str("name"), "SERIES_BOX_NORMAL");
  EXPECT_EQ(images[0].num("y"), 17);
  EXPECT_EQ(images[1].str("name"), "SERIES_BOX_SELECTED");
  EXPECT_EQ(images[1].num("y"), 34);
  EXPECT_EQ(only(down, "text").size(), 12u);
  // Choice 2 is the answer to question 1.
  const std::vector<Answer> judged = answers(segments.at(key_segment(segments, 13, 1)));
  ASSERT_EQ(judged.size(), 1u);
  EXPECT_EQ(judged[0].typed, "2");
  EXPECT_TRUE(judged[0].right);
  EXPECT_EQ(verdicts(run.trace), "RWWWRRRRRRRRR");
  EXPECT_EQ(grades(run), (Grades{{"3", "3"}}));
}

TEST(MatchingReverseE2E, EscLeavesWithoutGradeAndF10EndsTheProgram) {
  const AlgoRun esc = run_algo(OPEN_PART4 + press("1") + "Esc wait 5 Esc");
  EXPECT_EQ(esc.exit_code, 0);
  EXPECT_EQ(screen_ids(esc), (std::vector<long long>{5, 0, 5}));
  EXPECT_EQ(esc.count_image("GRADE_PANEL"), 0);
  EXPECT_EQ(verdicts(esc.trace), "W");
  EXPECT_EQ(result_statuses(esc), (std::vector<std::string>{"interrupted"}));

  const AlgoRun f10 = run_algo(OPEN_PART4 + "F10 wait 5 Esc");
  EXPECT_EQ(f10.exit_code, 0);
  EXPECT_EQ(screen_ids(f10), (std::vector<long long>{5, 0}));
  EXPECT_EQ(f10.count_image("GRADE_PANEL"), 0);
}

}  // namespace
