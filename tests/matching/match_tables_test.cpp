// The answers of both tables checked against the arithmetic: a typo in a
// number, an operation or an answer makes some row fail.
#include "exercises/matching/match_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using exercises::matching::ALGORITHM_SERIES_PAIRS;
using exercises::matching::MatchPair;
using exercises::matching::MatchTable;
using exercises::matching::NumberText;
using exercises::matching::SERIES_ALGORITHM_PAIRS;

std::optional<long> parse_number(const NumberText& t) {
  const std::string s(t.text());
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stol(s);
}

// One operation on a number; nullopt when the text is no operation or the
// division leaves a remainder (the series hold whole numbers only).
std::optional<long> apply(const NumberText& op, long value) {
  const std::string_view s = op.text();
  if (s.size() != 2 || s[1] < '0' || s[1] > '9') return std::nullopt;
  const long operand = s[1] - '0';
  switch (s[0]) {
    case '+':
      return value + operand;
    case '-':
      return value - operand;
    case '*':
      return value * operand;
    case '/':
      if (operand == 0 || value % operand != 0) return std::nullopt;
      return value / operand;
    default:
      return std::nullopt;
  }
}

// Whether the algorithm, started on the first number, yields the series.
bool produces(const MatchPair& algorithm_row, const MatchPair& series_row) {
  std::optional<long> value = parse_number(series_row.series[0]);
  for (std::size_t k = 0; k < algorithm_row.algorithm.size(); ++k) {
    if (!value) return false;
    value = apply(algorithm_row.algorithm[k], *value);
    if (value != parse_number(series_row.series[k + 1])) return false;
  }
  return true;
}

std::string describe(const MatchPair& p) {
  std::string s;
  for (const auto& n : p.series) s += std::string(n.text()) + " ";
  s += "|";
  for (const auto& op : p.algorithm) s += " " + std::string(op.text());
  return s + " | answer " + std::to_string(p.answer);
}

TEST(MatchingTables, EveryTextIsANumberOrAnOperation) {
  for (const MatchTable* table : {&SERIES_ALGORITHM_PAIRS, &ALGORITHM_SERIES_PAIRS})
    for (const MatchPair& p : *table) {
      for (const NumberText& n : p.series) {
        EXPECT_TRUE(n.length >= 1 && n.length <= 3) << describe(p);
        EXPECT_TRUE(parse_number(n).has_value()) << describe(p);
      }
      // 2520 divides by every digit, so only a malformed operation fails here.
      for (const NumberText& op : p.algorithm)
        EXPECT_TRUE(apply(op, 2520).has_value()) << describe(p);
    }
}

TEST(MatchingTables, AnswersAreEveryChoiceOnce) {
  for (const MatchTable* table : {&SERIES_ALGORITHM_PAIRS, &ALGORITHM_SERIES_PAIRS}) {
    std::vector<int> answers;
    for (const MatchPair& p : *table) answers.push_back(p.answer);
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  }
}

// Часть 3: the series of row q is produced by the algorithm of row answer-1,
// and by no other algorithm of the table.
TEST(MatchingTables, SeriesAlgorithmAnswersProduceTheSeries) {
  const MatchTable& t = SERIES_ALGORITHM_PAIRS;
  for (std::size_t q = 0; q < t.size(); ++q) {
    ASSERT_TRUE(t[q].answer >= 1 && t[q].answer <= 10) << "row " << q + 1;
    for (std::size_t b = 0; b < t.size(); ++b)
      EXPECT_EQ(produces(t[b], t[q]), b + 1 == t[q].answer)
          << "row " << q + 1 << ": " << describe(t[q]) << "; choice " << b + 1 << ": "
          << describe(t[b]);
  }
}

// Часть 4: the algorithm of row q produces the series of row answer-1 and of
// no other row.
TEST(MatchingTables, AlgorithmSeriesAnswersProduceTheSeries) {
  const MatchTable& t = ALGORITHM_SERIES_PAIRS;
  for (std::size_t q = 0; q < t.size(); ++q) {
    ASSERT_TRUE(t[q].answer >= 1 && t[q].answer <= 10) << "row " << q + 1;
    for (std::size_t b = 0; b < t.size(); ++b)
      EXPECT_EQ(produces(t[q], t[b]), b + 1 == t[q].answer)
          << "row " << q + 1 << ": " << describe(t[q]) << "; choice " << b + 1 << ": "
          << describe(t[b]);
  }
}

// The checks above must be able to fail: a single changed character breaks them.
TEST(MatchingTables, CheckRejectsATypo) {
  MatchTable t = SERIES_ALGORITHM_PAIRS;
  ASSERT_TRUE(produces(t[7], t[0]));  // row 1 is answered by choice 8
  t[7].algorithm[2] = NumberText{2, {'-', '2', 0}};
  EXPECT_FALSE(produces(t[7], t[0]));
  t = SERIES_ALGORITHM_PAIRS;
  t[0].series[4] = NumberText{2, {'2', '7', 0}};
  EXPECT_FALSE(produces(t[7], t[0]));
  // Bytes behind the length carry no meaning.
  t = SERIES_ALGORITHM_PAIRS;
  t[0].series[1].chars[2] = '9';
  EXPECT_TRUE(produces(t[7], t[0]));
}

}  // namespace
