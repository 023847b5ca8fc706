/*
 * Pins down how a typed CP866 string becomes an answer number: 0 is the result for text that is
 * not accepted, so it doubles as "no number".
 */
#include "exercises/ordering/answer_number.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp866.h"

namespace exercises::ordering {
namespace {

TEST(AnswerNumber, SignAndDigitsGiveTheNumberEverythingElseNone) {
  const struct {
    std::string text;
    // The expected value 255 is accepted while 256 gives 0, not 255, so a number out of range is
    // refused rather than clamped.
    int value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"00", 0},
      {"7", 7},
      {"12", 12},
      {"99", 99},
      {"09", 9},
      {"+5", 5},
      {"-1", 0},
      {"-9", 0},
      {"-0", 0},
      {"+", 0},
      {"-", 0},
      {"+-", 0},
      {"1-", 0},
      {" 1", 0},
      {"1.", 0},
      {"255", 255},
      {"256", 0},
      {std::string("Й"_cp866), 0},
      {std::string("1Ж"_cp866), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(answer_number(c.text), c.value) << cp866::to_utf8(c.text);
}

}  // namespace
}  // namespace exercises::ordering
