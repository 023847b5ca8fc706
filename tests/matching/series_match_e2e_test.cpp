// "Алгоритмы. Часть 3" played from the menu in headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exercises/matching/match_tables.h"
#include "matching_e2e.h"

namespace {

using namespace matching_e2e;
using exercises::matching::SERIES_ALGORITHM_PAIRS;

constexpr std::string_view RIGHT_DIGITS = "8607532419";

// A wrong digit for question q: any choice but the right one.
char wrong_digit(std::size_t q) { return SERIES_ALGORITHM_PAIRS[q].answer == 1 ? '2' : '1'; }

// One run answering every question right at once, with a hint on the way.
class MatchingSeriesPlay : public SharedPlay<MatchingSeriesPlay> {
 public:
  static std::string script() {
    return OPEN_PART3 + "shot part3_first\n" + press("86") + "F1 shot part3_hint idle\n" +
           "\"0\" shot part3_right idle\n" + press("753241") + "\"9\" idle shot part3_grade\n" +
           CLOSE_LAST_GRADE;
  }
};

TEST_F(MatchingSeriesPlay, PlaysFromTheMenuToTheGradeAndBack) {
  const AlgoRun& run = *run_;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 0, 5}));
  EXPECT_EQ(typed_answers(run.trace),
            (std::vector<std::string>{"8", "6", "10", "7", "5", "3", "2", "4", "1", "9"}));
  EXPECT_EQ(verdicts(run.trace), std::string(10, 'R'));
  // The hint costs nothing: no errors, grade 5.
  EXPECT_EQ(count_hints(run.trace), 1);
  EXPECT_EQ(grades(run), (Grades{{"0", "5"}}));
}

// Before the first answer: ten choices in normal boxes, and choice 1 highlighted.
TEST_F(MatchingSeriesPlay, DrawsTheChoicesWithTheFirstHighlighted) {
  const auto& start = segments_.at(key_segment(segments_, 13));  // Enter in the menu
  for (std::uint8_t b = 0; b < 10; ++b)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(count_image(start, "OP_BOX_NORMAL", 215 + 23 * k, 17 + 17 * b), 1)
          << "choice " << b;
  for (const TraceEvent& image : only(start, "image"))
    EXPECT_EQ(image.num("key"), 23) << image.str("name");
  // The highlight of choice 1 comes last.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(count_image(start, "OP_BOX_SELECTED", 215 + 23 * k, 17), 1);
  ASSERT_FALSE(only(start, "image").empty());
  EXPECT_EQ(only(start, "image").back().str("name"), "OP_BOX_SELECTED");
}

// On screen: the boxes leave no key colour, the white links join them, and
// the highlighted choice differs from a normal one in most of its pixels.
TEST_F(MatchingSeriesPlay, FirstQuestionOnScreen) {
  const Shot shot = load_shot(*run_, "part3_first");
  EXPECT_EQ(key_pixels(shot, 43, 70, 102, 13), 0);
  for (int b = 0; b < 10; ++b) {
    const int y = 17 + 17 * b;
    EXPECT_EQ(key_pixels(shot, 215, y, 90, 13), 0) << "choice " << b;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(shot.at(236 + 23 * k, y + 6), 15) << "choice " << b << " link " << k;
      EXPECT_EQ(shot.at(237 + 23 * k, y + 6), 15) << "choice " << b << " link " << k;
    }
  }
  EXPECT_GT(difference(shot, 215, 17, 215, 34, 21, 13), 0.6);
  EXPECT_LT(difference(shot, 215, 34, 215, 51, 21, 13), 0.3);  // two normal boxes
}

// The ten series are asked in the catalogue's order.
TEST_F(MatchingSeriesPlay, AsksTheTenSeriesInOrder) {
  std::vector<std::string> asked, expected;
  for (const Question& q : questions(*run_)) asked.push_back(q.asked);
  for (const auto& p : SERIES_ALGORITHM_PAIRS) {
    std::string series;
    for (const auto& n : p.series) series += (series.empty() ? "" : " ") + std::string(n.text());
    expected.push_back(series);
  }
  EXPECT_EQ(asked, expected);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], "11 8 16 13 26");
}

// The highlight stays where the last answer put it when the next question starts.
TEST_F(MatchingSeriesPlay, SelectionCarriesOverToTheNextQuestion) {
  const auto& after_8 = segments_.at(key_segment(segments_, '8'));
  const auto images = only(after_8, "image");
  ASSERT_GE(images.size(), 2u);
  EXPECT_EQ(count_image(after_8, "OP_BOX_SELECTED", 215, 17 + 17 * 7),
            2);  // on judging, then again
  EXPECT_EQ(images.back().str("name"), "OP_BOX_SELECTED");
  EXPECT_EQ(images.back().num("y"), 17 + 17 * 7);
}

// "0" is the tenth choice, judged at once; in the third question it is right.
TEST_F(MatchingSeriesPlay, ZeroPicksTheTenthChoice) {
  const auto& after_0 = segments_.at(key_segment(segments_, '0'));
  EXPECT_EQ(count_image(after_0, "OP_BOX_NORMAL", 215, 17 + 17 * 5), 1);  // from "6"
  EXPECT_EQ(count_image(after_0, "OP_BOX_SELECTED", 215, 170), 2);
  const std::vector<Answer> judged = answers(after_0);
  ASSERT_FALSE(judged.empty());
  EXPECT_EQ(judged[0].typed, "10");
  EXPECT_TRUE(judged[0].right);
}

// F1 in the third question shows "10", the number of the right choice, in
// four strokes, and costs nothing.
TEST_F(MatchingSeriesPlay, HintShowsTheNumberOfTheRightChoice) {
  const int f1 = key_segment(segments_, 59);
  ASSERT_GT(f1, 0);
  EXPECT_EQ(segments_[f1 - 1].front().num("code"), 0);
  const auto& hint = segments_[f1];
  EXPECT_EQ(count_hints(hint), 1);
  const auto texts = only(hint, "text");
  ASSERT_EQ(texts.size(), 4u);
  for (const TraceEvent& t : texts) EXPECT_EQ(t.str("text"), "10");
  EXPECT_TRUE(only(hint, "fill").empty());
  EXPECT_TRUE(only(hint, "image").empty());
}

// Wrong confirmations are counted, shown with the wrong banner and tried again.
TEST(MatchingSeriesE2E, WrongAnswersAreCountedInTheGrade) {
  struct Case {
    std::vector<std::string> wrong;  // digits typed before the right one, per question
    int errors;
    std::string grade;
  };
  std::vector<Case> cases = {
      {{"1"}, 1, "4"},
      {{"12", "", "", "", "", "", "", "", "", "8"}, 3, "3"},
      {{}, 10, "1"},
  };
  for (std::size_t q = 0; q < 10; ++q) cases[2].wrong.push_back(std::string(1, wrong_digit(q)));
  for (const Case& c : cases) {
    std::string script = OPEN_PART3;
    for (std::size_t q = 0; q < 10; ++q) {
      if (q < c.wrong.size()) script += press(c.wrong[q]);
      script += press(RIGHT_DIGITS.substr(q, 1));
    }
    const AlgoRun run = run_algo(script + CLOSE_LAST_GRADE);
    SCOPED_TRACE(c.errors);
    EXPECT_EQ(run.exit_code, 0);
    const std::string judged = verdicts(run.trace);
    EXPECT_EQ(std::count(judged.begin(), judged.end(), 'W'), c.errors);
    EXPECT_EQ(std::count(judged.begin(), judged.end(), 'R'), 10);
    EXPECT_EQ(grades(run), (Grades{{std::to_string(c.errors), c.grade}}));
  }
}

// A digit moves the highlight and judges at once: a wrong one costs an error.
TEST(MatchingSeriesE2E, DigitMovesTheHighlightAndJudges) {
  const AlgoRun run = run_algo(OPEN_PART3 + press("3") + "Esc wait 5 Esc");
  const auto segments = by_key(run);
  const auto& after_3 = segments.at(key_segment(segments, '3'));
  std::vector<std::string> images;
  for (const TraceEvent& e : only(after_3, "image"))
    if (e.str("name").starts_with("OP_BOX"))
      images.push_back(e.str("name") + "@" + std::to_string(e.num("x")) + "," +
                       std::to_string(e.num("y")));
  EXPECT_EQ(images, (std::vector<std::string>{"OP_BOX_NORMAL@215,17", "OP_BOX_NORMAL@238,17",
                                              "OP_BOX_NORMAL@261,17", "OP_BOX_NORMAL@284,17",
                                              "OP_BOX_SELECTED@215,51", "OP_BOX_SELECTED@238,51",
                                              "OP_BOX_SELECTED@261,51", "OP_BOX_SELECTED@284,51"}));
  EXPECT_EQ(typed_answers(after_3), (std::vector<std::string>{"3"}));
  EXPECT_EQ(verdicts(after_3), "W");
  EXPECT_TRUE(grades(run).empty());
  EXPECT_EQ(result_statuses(run), (std::vector<std::string>{"interrupted"}));
}

// Up from the first choice goes to the tenth, Down from the tenth to the first;
// other keys do nothing; Enter judges the highlighted choice.
TEST(MatchingSeriesE2E, ArrowsWrapAroundAndOtherKeysDoNothing) {
  const AlgoRun run =
      run_algo(OPEN_PART3 +
               "Up shot part3_highlight wait 2 Down wait 2 \"x\" wait 2 Left wait 2 F2 wait 2 "
               "Space wait 2 Tab wait 2 Enter idle Esc wait 5 Esc");
  EXPECT_EQ(run.exit_code, 0);
  const auto segments = by_key(run);
  const auto& up = segments.at(key_segment(segments, 72));
  EXPECT_EQ(count_image(up, "OP_BOX_NORMAL", 215, 17), 1);
  EXPECT_EQ(count_image(up, "OP_BOX_SELECTED", 215, 170), 1);
  EXPECT_EQ(only(up, "image").size(), 8u);
  const auto& down = segments.at(key_segment(segments, 80, 2));  // two Downs in the menu
  EXPECT_EQ(count_image(down, "OP_BOX_NORMAL", 215, 170), 1);
  EXPECT_EQ(count_image(down, "OP_BOX_SELECTED", 215, 17), 1);
  EXPECT_EQ(only(down, "image").size(), 8u);
  for (int code : {int{'x'}, 75, 60, int{' '}, 9}) {
    const int i = key_segment(segments, code);
    ASSERT_GT(i, 0) << code;
    EXPECT_EQ(segments[i].size(), 1u) << "key " << code << " drew something";
  }
  // Enter judges the highlighted choice 1 (the answer is 8), and draws no box.
  const auto& enter = segments.at(key_segment(segments, 13, 1));
  EXPECT_EQ(answers(enter).size(), 1u);
  EXPECT_EQ(typed_answers(run.trace), (std::vector<std::string>{"1"}));
  EXPECT_EQ(verdicts(run.trace), "W");
  for (const TraceEvent& e : only(enter, "image"))
    EXPECT_FALSE(e.str("name").starts_with("OP_BOX"));
}

// A key that ends a verdict pause is flushed, Esc included; so are keys typed ahead.
TEST(MatchingSeriesE2E, KeysDuringThePauseAreDiscarded) {
  const AlgoRun run = run_algo(OPEN_PART3 + "\"1\" wait 5 Esc idle \"86\" idle Esc wait 5 Esc");
  std::vector<long long> keys;
  for (const TraceEvent& k : run.events("key")) keys.push_back(k.num("code"));
  EXPECT_EQ(keys, (std::vector<long long>{0, 80, 0, 80, 13, '1', '8', 27, 27}));
  EXPECT_EQ(typed_answers(run.trace), (std::vector<std::string>{"1", "8"}));
  EXPECT_EQ(verdicts(run.trace), "WR");
  EXPECT_EQ(questions(run).size(), 2u);  // questions 1 and 2, no more
  EXPECT_TRUE(grades(run).empty());
  EXPECT_EQ(run.exit_code, 0);
}

// Esc leaves without a grade; the menu comes back with item 2 still chosen,
// and a second run starts counting errors from zero.
TEST(MatchingSeriesE2E, EscLeavesWithoutGradeAndARerunStartsAfresh) {
  const AlgoRun run = run_algo(OPEN_PART3 + press("12") + "Esc wait 5 Enter idle " +
                               press(RIGHT_DIGITS) + CLOSE_LAST_GRADE);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 0, 5, 0, 5}));
  EXPECT_EQ(run.count_image("GRADE_PANEL"), 1);
  EXPECT_EQ(result_statuses(run), (std::vector<std::string>{"interrupted", "graded"}));
  EXPECT_EQ(grades(run), (Grades{{"0", "5"}}));
}

// F10 ends the whole program at once, exit code 0, no grade, no menu.
TEST(MatchingSeriesE2E, F10EndsTheProgram) {
  const AlgoRun run = run_algo(OPEN_PART3 + press("8") + "F10 wait 5 Esc");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(screen_ids(run), (std::vector<long long>{5, 0}));
  EXPECT_EQ(run.count_image("GRADE_PANEL"), 0);
  EXPECT_TRUE(grades(run).empty());
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back().ev, "exit");
  std::vector<long long> keys;
  for (const TraceEvent& k : run.events("key")) keys.push_back(k.num("code"));
  EXPECT_EQ(keys.back(), 68);  // the Esc after it is never read
}

}  // namespace
