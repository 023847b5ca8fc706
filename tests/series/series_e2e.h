// The answers and script pieces of the headless runs of "Часть 2".
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/exercise_e2e.h"

namespace series_e2e {

using namespace exercise_e2e;
using testing_support::texts_at;

inline const std::string OPEN = open_part(2);
// Every pass of a stage empties the keyboard first, so keys that belong to
// the next pass come a little later.
inline const std::string NEXT_PASS = "wait 2 ";

// Stage 1, the answers the pupil should type, row 1 and row 2.
inline const std::pair<const char*, const char*> STAGE1_ANSWERS[5] = {
    {"10", "5"}, {"17", "4"}, {"32", "21"}, {"18", "30"}, {"58", "18"}};
// Stage 2, in field order: row 1 pos 5, row 2 pos 5, row 1 pos 6, row 2 pos 6.
inline const char* const STAGE2_ANSWERS[5][4] = {{"11", "6", "13", "7"},
                                                 {"35", "7", "39", "1"},
                                                 {"48", "64", "96", "128"},
                                                 {"19", "38", "17", "40"},
                                                 {"21", "27", "25", "32"}};

// One stage-1 task typed in one pass: row 1, Enter opens row 2, Enter judges.
inline std::string stage1_task(std::string_view row1, std::string_view row2) {
  return NEXT_PASS + typed(row1) + "Enter " + typed(row2) + "Enter " + AFTER_VERDICT;
}

inline std::string stage1_tasks(int from, int to) {
  std::string s;
  for (int t = from; t < to; ++t)
    s += stage1_task(STAGE1_ANSWERS[t].first, STAGE1_ANSWERS[t].second);
  return s;
}

// One stage-2 task typed along the Enter walk: fields 1, 3, 2, 4.
inline std::string stage2_task(int t) {
  const char* const* a = STAGE2_ANSWERS[t];
  return NEXT_PASS + typed(a[0]) + "Enter " + NEXT_PASS + typed(a[2]) + "Enter " + NEXT_PASS +
         typed(a[1]) + "Enter " + NEXT_PASS + typed(a[3]) + "Enter " + AFTER_VERDICT;
}

inline std::string stage2_tasks(int from, int to) {
  std::string s;
  for (int t = from; t < to; ++t) s += stage2_task(t);
  return s;
}

inline AlgoRun run(const std::string& script) {
  AlgoRun r = run_algo(script);
  EXPECT_EQ(r.exit_code, 0) << "script:\n" << script << "\nstderr: " << r.err;
  return r;
}

// The events from the first loading of picture id on.
inline std::vector<TraceEvent> from_screen(const std::vector<TraceEvent>& events, long long id) {
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].ev == "screen" && events[i].num("id") == id)
      return std::vector<TraceEvent>(events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
  return {};
}

}  // namespace series_e2e
