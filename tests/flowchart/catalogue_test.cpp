// The example catalogues: layout, the form of every field, and every answer
// checked against its example evaluated here independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "arithmetic.h"
#include "exercises/flowchart/build_exercise.h"
#include "exercises/flowchart/example_catalogue.h"
#include "exercises/flowchart/flow_example.h"
#include "text/cp866.h"

namespace fc = exercises::flowchart;
using flowchart_test::evaluate_left_to_right;
using flowchart_test::evaluate_with_precedence;

namespace {

struct Catalogue {
  const char* name;
  const std::array<fc::ExampleSet, fc::SET_COUNT>* sets;
};
// READ_SETS comes first, and the test of differing answers relies on that order when it indexes
// this array.
const Catalogue CATALOGUES[] = {{"READ_SETS", &fc::READ_SETS}, {"BUILD_SETS", &fc::BUILD_SETS}};

// Runs the check on every example of both catalogues. A failing ASSERT inside the check leaves
// only that call, so the remaining examples are still tested.
template <typename Check>
void for_each_example(Check check) {
  for (const Catalogue& c : CATALOGUES)
    for (std::size_t s = 0; s < fc::SET_COUNT; ++s)
      for (std::size_t e = 0; e < fc::EXAMPLES_PER_SET; ++e) {
        // Lives until the end of the iteration, so a failure inside the check names its catalogue,
        // set and example, counted from one.
        SCOPED_TRACE(std::string(c.name) + " set " + std::to_string(s + 1) + " example " +
                     std::to_string(e + 1));
        check((*c.sets)[s].examples[e]);
      }
}

// Digits only, within the length limits and without a leading zero: "0" passes, "07" does not.
bool is_number(std::string_view text, std::size_t min_digits, std::size_t max_digits) {
  if (text.size() < min_digits || text.size() > max_digits) return false;
  if (text.size() > 1 && text[0] == '0') return false;
  return std::all_of(text.begin(), text.end(),
                     [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; });
}

// One operator followed by one or two digits, as in "+34". The emptiness test comes first because
// text[0] is read right after it.
bool is_step(std::string_view text) {
  return !text.empty() && std::string_view("+-*/").find(text[0]) != std::string_view::npos &&
         is_number(text.substr(1), 1, 2);
}

void expect_zero_padded(const fc::StepText& step) {
  // A length beyond the array would make text() unreliable, so the check stops here before looking
  // at the padding.
  ASSERT_LE(step.length, step.chars.size());
  for (std::size_t i = step.length; i < step.chars.size(); ++i) EXPECT_EQ(step.chars[i], 0);
}

}  // namespace

// Checks the evaluators themselves first, since the catalogue tests take their results as the
// truth. 8-2-3 and 8/2/2 pin down grouping from the left, and 7+66/22 fails from left to right
// because 73 is not divisible by 22.
TEST(FlowchartArithmetic, EvaluatorsFollowTheirOrder) {
  EXPECT_EQ(evaluate_with_precedence("2+3*4"), 14);
  EXPECT_EQ(evaluate_with_precedence("8-2-3"), 3);
  EXPECT_EQ(evaluate_with_precedence("8/2/2"), 2);
  EXPECT_EQ(evaluate_with_precedence("9-6/3*2"), 5);
  EXPECT_EQ(evaluate_with_precedence("7/2"), std::nullopt);
  EXPECT_EQ(evaluate_with_precedence("7*"), std::nullopt);
  EXPECT_EQ(evaluate_left_to_right("2+3*4"), 20);
  EXPECT_EQ(evaluate_left_to_right("7+66/22"), std::nullopt);
}

TEST(FlowchartCatalogue, FieldsHaveTheirFormAndZeroPadding) {
  for_each_example([](const fc::FlowExample& ex) {
    EXPECT_TRUE(is_number(ex.start_value.text(), 1, 3)) << ex.start_value.text();
    EXPECT_TRUE(is_step(ex.first_step.text())) << ex.first_step.text();
    EXPECT_TRUE(is_step(ex.second_step.text())) << ex.second_step.text();
    EXPECT_TRUE(is_number(ex.answer.text(), 1, 3)) << ex.answer.text();
    for (const fc::StepText* step : {&ex.start_value, &ex.first_step, &ex.second_step, &ex.answer})
      expect_zero_padded(*step);
  });
}

TEST(FlowchartCatalogue, EveryAnswerIsItsExampleUnderTheOrderOfOperations) {
  for_each_example([](const fc::FlowExample& ex) {
    const std::string text = fc::example_text(ex);
    const auto value = evaluate_with_precedence(text);
    ASSERT_TRUE(value.has_value()) << text << " has a division with a remainder";
    // Compared as text, because a pupil's answer is judged as text too; a stored "027" would fail
    // here.
    EXPECT_EQ(ex.answer.text(), std::to_string(*value)) << text;
  });
}

// Pins down which examples separate the two ways of reading a chart, one in the first catalogue
// and five in the second. A change to an example that adds or removes such a case shows up here.
TEST(FlowchartCatalogue, SixAnswersDifferFromTheChartReadBlockByBlock) {
  std::vector<std::string> differing[2];
  for (std::size_t c = 0; c < 2; ++c)
    for (const fc::ExampleSet& set : *CATALOGUES[c].sets)
      for (const fc::FlowExample& ex : set.examples) {
        const std::string text = fc::example_text(ex);
        const auto stepwise = evaluate_left_to_right(text);
        // A division with a remainder counts as a difference: 9-33/11 becomes -24/11 and has no
        // whole result. 84-77/7 does have one, 7/7 = 1, but the answer is 73.
        if (!stepwise || std::to_string(*stepwise) != ex.answer.text())
          differing[c].push_back(text);
      }
  EXPECT_EQ(differing[0], (std::vector<std::string>{"100-49*2"}));
  EXPECT_EQ(differing[1],
            (std::vector<std::string>{"25+5*5", "100-21*3", "7+66/22", "9-33/11", "84-77/7"}));
}

TEST(FlowchartCatalogue, TextsFitTheEditorFields) {
  // The maxima are compared exactly, so a longer or shorter catalogue entry is noticed even while
  // it still fits. The longest form the fields allow, three digits and two steps of three
  // characters, would fill the 9 characters completely.
  std::size_t longest_example = 0, longest_answer = 0;
  for_each_example([&](const fc::FlowExample& ex) {
    longest_example = std::max(longest_example, fc::example_text(ex).size());
    longest_answer = std::max(longest_answer, ex.answer.text().size());
  });
  // The example field takes 9 characters, the answer fields 3.
  EXPECT_EQ(longest_example, 8u);
  EXPECT_EQ(longest_answer, 3u);
}

// The Russian labels are expected in CP866 bytes, which the literal suffix produces from the UTF-8
// source.
TEST(FlowchartExample, TextAndLabels) {
  const fc::FlowExample& first = fc::READ_SETS[0].examples[0];
  EXPECT_EQ(fc::example_text(first), "7*8+34");
  EXPECT_EQ(fc::block_label(fc::BLOCK_BEGIN, first), "НАЧАЛО"_cp866);
  EXPECT_EQ(fc::block_label(fc::BLOCK_START_VALUE, first), "7");
  EXPECT_EQ(fc::block_label(fc::BLOCK_FIRST_STEP, first), "*8");
  EXPECT_EQ(fc::block_label(fc::BLOCK_SECOND_STEP, first), "+34");
  EXPECT_EQ(fc::block_label(fc::BLOCK_OUTPUT, first), "ВЫВОД"_cp866);
  EXPECT_EQ(fc::block_label(fc::BLOCK_END, first), "КОНЕЦ"_cp866);
  EXPECT_EQ(fc::example_text(fc::BUILD_SETS[1].examples[1]), "100-21*3");
}

TEST(FlowchartBuildTables, EachKeyPicksTheSlotShowingItsDigit) {
  std::string seen;
  for (std::size_t k = 0; k < fc::BLOCK_COUNT; ++k) {
    // The table counts slots from one. An entry of 0 would wrap round to a huge value and be
    // stopped by the next check before it is used as an index.
    const std::size_t slot = fc::KEY_TO_SLOT[k] - 1u;
    ASSERT_LT(slot, fc::BLOCK_COUNT);
    EXPECT_EQ(fc::KEY_LABELS[slot], static_cast<char>('1' + k));
    seen += static_cast<char>('0' + slot);
  }
  std::sort(seen.begin(), seen.end());
  // Each slot occurs exactly once, so no two keys pick the same block and none is out of reach.
  EXPECT_EQ(seen, "012345");
}

TEST(FlowchartBuildTables, SlotBarsAndKeyCapsLieApartOnTheScreen) {
  struct Rect {
    int x1, y1, x2, y2;
  };
  std::vector<Rect> rects;
  for (std::size_t i = 0; i < fc::BLOCK_COUNT; ++i) {
    const auto slot = fc::SLOT_POSITIONS[i];
    const auto cap = fc::KEY_CAP_POSITIONS[i];
    // Corners are inclusive, which makes the bar 58 x 19 pixels.
    rects.push_back({slot.x + 12, slot.y + 110, slot.x + 69, slot.y + 128});  // bar
    rects.push_back({cap.x + 70, cap.y + 110, cap.x + 86, cap.y + 124});      // 17 x 15 cap
    // The cap sits right of a left-column bar and left of a right-column one.
    const bool left_column = slot.x < 100;
    // The cap touches its bar without overlapping it: the bar spans slot.x + 12 to slot.x + 69, so
    // a cap on the right starts at + 70 and one on the left ends at + 11.
    if (left_column)
      EXPECT_EQ(cap.x + 70, slot.x + 70) << "slot " << i;
    else
      EXPECT_EQ(cap.x + 86, slot.x + 11) << "slot " << i;
    EXPECT_EQ(cap.y, slot.y) << "slot " << i;
  }
  // The limits are those of a 320 x 200 screen. The inner loop starts at a + 1, so each pair is
  // compared once and no rectangle with itself.
  for (std::size_t a = 0; a < rects.size(); ++a) {
    EXPECT_GE(rects[a].x1, 0);
    EXPECT_LE(rects[a].x2, 319);
    EXPECT_LE(rects[a].y2, 199);
    for (std::size_t b = a + 1; b < rects.size(); ++b) {
      // Strict comparisons suit inclusive corners: rectangles sharing a pixel column overlap,
      // while direct neighbours count as apart.
      const bool apart = rects[a].x2 < rects[b].x1 || rects[b].x2 < rects[a].x1 ||
                         rects[a].y2 < rects[b].y1 || rects[b].y2 < rects[a].y1;
      EXPECT_TRUE(apart) << "rectangles " << a << " and " << b << " overlap";
    }
  }
}
