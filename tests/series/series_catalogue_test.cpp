// The series tables against the rule each row is written by: every number
// after the first must follow from its neighbour by the row's steps, so a
// typo anywhere in a row (shown or missing) fails here.
#include "exercises/series/series_catalogue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using exercises::series::NumberText;
using exercises::series::STAGE1_TASKS;
using exercises::series::STAGE2_TASKS;

struct RowRule {
  int task;  // 1-based, as a teacher reads the tables
  int row;
  const char* steps;  // "+2", "+4 -6": repeated in turn; "*2": doubling
};

// Stage 1, five numbers a row.
const RowRule STAGE1_RULES[] = {
    {1, 1, "+2"},    {1, 2, "+1"},    {2, 1, "+4 -6"}, {2, 2, "-6"},      {3, 1, "*2"},
    {3, 2, "+2 +3"}, {4, 1, "-1 +2"}, {4, 2, "+1 -2"}, {5, 1, "+10 +18"}, {5, 2, "+4"},
};

// Stage 2, six numbers a row.
const RowRule STAGE2_RULES[] = {
    {1, 1, "+2"}, {1, 2, "+1"},    {2, 1, "+4"},    {2, 2, "-6"}, {3, 1, "*2"},
    {3, 2, "*2"}, {4, 1, "-2 +3"}, {4, 2, "+2 -1"}, {5, 1, "+4"}, {5, 2, "+5"},
};

// The row that the rule gives from its first number.
std::vector<std::string> follow_rule(const char* steps, int first, int count) {
  std::vector<std::string> cycle;
  std::istringstream in(steps);
  for (std::string step; in >> step;) cycle.push_back(step);
  std::vector<std::string> row{std::to_string(first)};
  int value = first;
  for (int i = 1; i < count; ++i) {
    const std::string& step = cycle[static_cast<std::size_t>(i - 1) % cycle.size()];
    const int amount = std::stoi(step.substr(1));
    value = step[0] == '+' ? value + amount : step[0] == '-' ? value - amount : value * amount;
    row.push_back(std::to_string(value));
  }
  return row;
}

template <std::size_t N>
void expect_row_follows(const NumberText (&row)[N], const RowRule& rule) {
  SCOPED_TRACE("task " + std::to_string(rule.task) + ", row " + std::to_string(rule.row));
  const auto expected =
      follow_rule(rule.steps, std::stoi(std::string(row[0].text())), static_cast<int>(N));
  for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(row[i].text(), expected[i]) << "position " << i + 1;
}

TEST(SeriesCatalogue, Stage1RowsFollowTheirRules) {
  for (const RowRule& rule : STAGE1_RULES)
    expect_row_follows(STAGE1_TASKS[rule.task - 1].rows[rule.row - 1], rule);
}

TEST(SeriesCatalogue, Stage2RowsFollowTheirRules) {
  for (const RowRule& rule : STAGE2_RULES)
    expect_row_follows(STAGE2_TASKS[rule.task - 1].rows[rule.row - 1], rule);
}

// The first numbers are not checked by the rules, so pin them and the
// missing numbers as the pupil has to type them.
TEST(SeriesCatalogue, FirstAndMissingNumbers) {
  const char* stage1[5][2][2] = {{{"2", "10"}, {"1", "5"}},
                                 {{"21", "17"}, {"28", "4"}},
                                 {{"2", "32"}, {"11", "21"}},
                                 {{"16", "18"}, {"32", "30"}},
                                 {{"2", "58"}, {"2", "18"}}};
  const char* stage2[5][2][3] = {{{"3", "11", "13"}, {"2", "6", "7"}},
                                 {{"19", "35", "39"}, {"31", "7", "1"}},
                                 {{"3", "48", "96"}, {"4", "64", "128"}},
                                 {{"17", "19", "17"}, {"36", "38", "40"}},
                                 {{"5", "21", "25"}, {"7", "27", "32"}}};
  for (int t = 0; t < 5; ++t)
    for (int r = 0; r < 2; ++r) {
      SCOPED_TRACE("task " + std::to_string(t + 1) + ", row " + std::to_string(r + 1));
      EXPECT_EQ(STAGE1_TASKS[t].rows[r][0].text(), stage1[t][r][0]);
      EXPECT_EQ(STAGE1_TASKS[t].rows[r][4].text(), stage1[t][r][1]);
      EXPECT_EQ(STAGE2_TASKS[t].rows[r][0].text(), stage2[t][r][0]);
      EXPECT_EQ(STAGE2_TASKS[t].rows[r][4].text(), stage2[t][r][1]);
      EXPECT_EQ(STAGE2_TASKS[t].rows[r][5].text(), stage2[t][r][2]);
    }
}

// Every number is one to three digits without a leading zero, in the
// length-byte form.
TEST(SeriesCatalogue, NumbersAreShortDigitTexts) {
  auto check = [](const NumberText& n) {
    ASSERT_GE(n.length, 1);
    ASSERT_LE(n.length, 3);
    EXPECT_NE(n.chars[0], '0');
    for (char c : n.text()) EXPECT_TRUE(c >= '0' && c <= '9') << c;
  };
  for (const auto& task : STAGE1_TASKS)
    for (const auto& row : task.rows)
      for (const NumberText& n : row) check(n);
  for (const auto& task : STAGE2_TASKS)
    for (const auto& row : task.rows)
      for (const NumberText& n : row) check(n);
}

TEST(SeriesCatalogue, AnswerMustEqualTheStoredTextExactly) {
  using exercises::series::answer_matches;
  const NumberText ten = STAGE1_TASKS[0].rows[0][4];
  ASSERT_EQ(ten.text(), "10");
  EXPECT_TRUE(answer_matches(ten, "10"));
  for (const char* wrong : {"010", " 10", "10 ", "1", "100", "", "01"})
    EXPECT_FALSE(answer_matches(ten, wrong)) << '"' << wrong << '"';
  // The bytes behind the length carry no meaning.
  const NumberText one_with_junk{1, {'1', '2', '8'}};
  EXPECT_TRUE(answer_matches(one_with_junk, "1"));
  EXPECT_FALSE(answer_matches(one_with_junk, "128"));
}

}  // namespace
