// The constructors set the pairs and the question count and nothing else:
// the menu constructs the same static object before every run.
#include <gtest/gtest.h>

#include <cstring>

#include "exercises/matching/match_tables.h"
#include "exercises/matching/reverse_match_exercise.h"

namespace {

using namespace exercises::matching;

template <typename T>
void expect_construct_sets(const MatchTable& table) {
  static T exercise;  // static, like the menu's instance
  std::memset(&exercise.pairs, 0x5A, sizeof exercise.pairs);
  exercise.question_count = 3;
  exercise.error_count = decltype(exercise.error_count)(7);
  exercise.construct();
  EXPECT_EQ(std::memcmp(&exercise.pairs, &table, sizeof table), 0);
  EXPECT_EQ(exercise.question_count, 10);
  EXPECT_EQ(exercise.error_count.value(), 7);
}

TEST(MatchingConstruct, SeriesMatchTakesSeriesAlgorithmPairs) {
  expect_construct_sets<SeriesMatchExercise>(SERIES_ALGORITHM_PAIRS);
}

TEST(MatchingConstruct, ReverseMatchTakesAlgorithmSeriesPairs) {
  expect_construct_sets<ReverseMatchExercise>(ALGORITHM_SERIES_PAIRS);
}

}  // namespace
