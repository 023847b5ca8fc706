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
  // The digits typed are the ten answers in question order, 2 5 7 9 1 0 3 6 8 4. Each occurs once,
  // so a test can find a question's segment by its digit alone. "0" and "4" are spelled out
  // instead of going through press() because a shot has to fit around their waits: before the wait
  // for the verdict, after it for the grade.
  static std::string script() {
    return OPEN_PART4 + "shot part4_first\n" + press("25791") + "F1 shot part4_hint wait 110\n" +
           "\"0\" shot part4_right wait 110\n" + press("368") +
           "\"4\" wait 110 shot part4_grade\n" + "wait 5 " + CLOSE_GRADE;
  }
};

TEST_F(MatchingReversePlay, PlaysFromTheMenuToTheGradeAndBack) {
  const AlgoRun& run = *run_;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 0, 5}));
  EXPECT_EQ(count_image(run.trace, "RIGHT_BANNER", 57, 126), 10);
  EXPECT_EQ(run.count_image("WRONG_BANNER"), 0);
  EXPECT_EQ(grades(run), (Grades{{"0", "5"}}));
  // The first Enter is the one in the menu, so its segment holds what is drawn before the first
  // answer. If the key were missing, the index -1 would turn into a huge unsigned value and at()
  // would throw.
  const auto& start = segments_.at(key_segment(segments_, 13));
  for (auto [y, text] :
       {std::pair{25, "Для указанного алгоритма"}, std::pair{38, "выбери подходящий ряд чисел."}}) {
    const TraceEvent* t = find_text(start, 96, y, text);
    ASSERT_NE(t, nullptr) << text;
    EXPECT_EQ(t->num("color"), 1);
    EXPECT_EQ(t->str("align"), "[1,0]");
  }
  EXPECT_FALSE(run.drew_text("выбери подходящий алгоритм."));
}

// Ten series in normal boxes (numbers 0 and 7), the first in the highlighted
// box (numbers 0 and 15), labels at x 200.
TEST_F(MatchingReversePlay, DrawsTheSeriesChoices) {
  const auto& start = segments_.at(key_segment(segments_, 13));
  std::vector<TraceEvent> texts = only(start, "text");
  for (std::uint8_t b = 0; b < 10; ++b) {
    const int y = 17 + 17 * b;
    EXPECT_EQ(count_image(start, "SERIES_BOX_NORMAL", 205, y), 1) << int(b);
    // Numbers sit 20 pixels apart, at x 218, 238, 258, 278 and 298. Choice 1 is checked in its
    // normal look as well, since its highlight is painted over it afterwards.
    for (int i = 0; i < 5; ++i) {
      const TraceEvent* n =
          find_text(start, 218 + 20 * i, y + 4, ALGORITHM_SERIES_PAIRS[b].series[i].text());
      ASSERT_NE(n, nullptr) << "choice " << int(b) << " number " << i;
      EXPECT_EQ(n->num("color"), i % 2 == 0 ? 0 : 7);
      EXPECT_EQ(n->str("align"), "[1,2]");
    }
    const TraceEvent* label =
        find_text(start, 200, y + 4, std::string(1, char('0' + (b + 1) % 10)));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->num("color"), 1);
  }
  EXPECT_EQ(run_->count_image("OP_BOX_SELECTED"), 0);
  EXPECT_EQ(count_image(start, "SERIES_BOX_SELECTED", 205, 17), 1);
  // Guards the unsigned subtraction below, which would wrap around with fewer than six texts. The
  // last six are the highlighted row: five numbers, then the label in colour 10.
  ASSERT_GE(texts.size(), 6u);
  const std::vector<long long> colors = {0, 15, 0, 15, 0, 10};
  for (std::size_t j = 0; j < 6; ++j)
    EXPECT_EQ(texts[texts.size() - 6 + j].num("color"), colors[j]);
  EXPECT_EQ(texts.back().num("x"), 200);
  EXPECT_EQ(texts.back().str("text"), "1");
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

// The prompt is the algorithm in four linked operation boxes, white text.
TEST_F(MatchingReversePlay, AsksTheTenAlgorithmsInOrder) {
  std::vector<std::string> shown;
  // Only the prompt has text at y 74: the choice rows put theirs at 21 + 17 * b, which goes from
  // 72 to 89.
  for (const TraceEvent& t : run_->events("text"))
    if (t.num("y") == 74) {
      // The division rounds down, so multiplying back exposes an x off the grid: 60 gives k = 0
      // and fails against 59.
      const long long k = (t.num("x") - 59) / 23;
      EXPECT_EQ(t.num("x"), 59 + 23 * k);
      EXPECT_EQ(t.num("color"), 15);
      shown.push_back(t.str("text"));
    }
  std::vector<std::string> expected;
  for (const auto& p : ALGORITHM_SERIES_PAIRS)
    for (const auto& op : p.algorithm) expected.emplace_back(op.text());
  EXPECT_EQ(shown, expected);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(count_image(run_->trace, "OP_BOX_NORMAL", 48 + 23 * k, 70), 10);
}

// The sixth question is answered by the tenth choice, "0"; F1 there says "10".
TEST_F(MatchingReversePlay, SixthQuestionIsAnsweredByZero) {
  const auto& hint = segments_.at(key_segment(segments_, 59));
  const auto texts = only(hint, "text");
  ASSERT_EQ(texts.size(), 4u);
  for (const TraceEvent& t : texts) {
    EXPECT_EQ(t.str("text"), "10");
    EXPECT_EQ(t.num("scale"), 2);
  }
  const auto& after_0 = segments_.at(key_segment(segments_, '0'));
  // The segment lasts until the next key, so it also covers the start of question 7. The tenth row
  // is highlighted once on judging and once more there, because the selection carries over.
  EXPECT_EQ(count_image(after_0, "SERIES_BOX_SELECTED", 205, 170), 2);
  EXPECT_EQ(count_image(after_0, "RIGHT_BANNER", 57, 126), 1);
}

// Moving the highlight redraws the old and the new choice and nothing else;
// Enter judges; wrong tries count.
TEST(MatchingReverseE2E, HighlightRedrawsTwoRowsAndWrongTriesCount) {
  // Down and Enter answer question 1 with choice 2. In "1345" the digits 1, 3 and 4 are wrong
  // tries at question 2 and 5 is right; the remaining digits are all right, which makes three
  // errors.
  const AlgoRun run =
      testing_support::run_algo(OPEN_PART4 + "Down wait 2 Enter wait 110 " + press("1345") +
                                press("791") + press("03684") + CLOSE_GRADE);
  EXPECT_EQ(run.exit_code, 0);
  const auto segments = by_key(run);
  const auto& down = segments.at(key_segment(segments, 80, 3));  // three Downs in the menu
  const auto images = only(down, "image");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].str("name"), "SERIES_BOX_NORMAL");
  EXPECT_EQ(images[0].num("y"), 17);
  EXPECT_EQ(images[1].str("name"), "SERIES_BOX_SELECTED");
  EXPECT_EQ(images[1].num("y"), 34);
  // Two rows of five numbers and a label each.
  EXPECT_EQ(only(down, "text").size(), 12u);
  // Choice 2 is the answer to question 1.
  EXPECT_EQ(count_image(segments.at(key_segment(segments, 13, 1)), "RIGHT_BANNER", 57, 126), 1);
  EXPECT_EQ(count_image(run.trace, "WRONG_BANNER", 47, 126), 3);
  EXPECT_EQ(grades(run), (Grades{{"3", "3"}}));
}

TEST(MatchingReverseE2E, EscLeavesWithoutGradeAndF10EndsTheProgram) {
  // Choice 1 is wrong for question 1, so the run leaves with an error already counted and still
  // shows no grade. The wait inside press() keeps the first Esc from being flushed with the
  // verdict pause; the second one closes the menu.
  const AlgoRun esc = testing_support::run_algo(OPEN_PART4 + press("1") + "Esc wait 5 Esc");
  EXPECT_EQ(esc.exit_code, 0);
  EXPECT_EQ(screen_ids(esc), (std::vector<long long>{5, 0, 5}));
  EXPECT_EQ(esc.count_image("GRADE_PANEL"), 0);
  EXPECT_EQ(esc.count_image("WRONG_BANNER"), 1);

  const AlgoRun f10 = testing_support::run_algo(OPEN_PART4 + "F10 wait 5 Esc");
  EXPECT_EQ(f10.exit_code, 0);
  // No second 5: the menu is not shown again after F10.
  EXPECT_EQ(screen_ids(f10), (std::vector<long long>{5, 0}));
  EXPECT_EQ(f10.count_image("GRADE_PANEL"), 0);
}

}  // namespace
