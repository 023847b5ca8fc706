// Script pieces and trace readers for the headless runs of "Часть 2".
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/run_algo.h"
#include "support/trace_queries.h"

namespace series_e2e {

using testing_support::AlgoRun;
using testing_support::count_key;
using testing_support::grades;
using testing_support::last_text_at;
using testing_support::screen_ids;
using testing_support::texts_at;
using testing_support::TraceEvent;
using testing_support::typed;

inline const std::string OPEN = "Down Enter\n";
// Every pass of a stage empties the keyboard first, so keys that belong to
// the next pass come a little later.
inline const std::string NEXT_PASS = "wait 2 ";
// Long enough for a verdict or hint pause to end by itself.
inline const std::string AFTER_PAUSE = "wait 120\n";
// The key that closes a grade panel, then the keys after it.
inline const std::string CLOSE_GRADE = "wait 5 Space wait 5\n";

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
  return NEXT_PASS + typed(row1) + "Enter " + typed(row2) + "Enter " + AFTER_PAUSE;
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
         typed(a[1]) + "Enter " + NEXT_PASS + typed(a[3]) + "Enter " + AFTER_PAUSE;
}

inline std::string stage2_tasks(int from, int to) {
  std::string s;
  for (int t = from; t < to; ++t) s += stage2_task(t);
  return s;
}

inline AlgoRun run(const std::string& script) {
  AlgoRun r = testing_support::run_algo(script);
  EXPECT_EQ(r.exit_code, 0) << "script:\n" << script << "\nstderr: " << r.err;
  return r;
}

// "R" and "W" for the banners in the order they were shown, each checked to
// stand in the feedback area.
inline std::string banners(const AlgoRun& r) {
  for (const TraceEvent& e : r.events("image")) {
    if (e.str("name") == "RIGHT_BANNER") {
      EXPECT_EQ(e.num("x"), 127);
      EXPECT_EQ(e.num("y"), 126);
    } else if (e.str("name") == "WRONG_BANNER") {
      EXPECT_EQ(e.num("x"), 117);
      EXPECT_EQ(e.num("y"), 126);
    }
  }
  return testing_support::verdicts(r.trace);
}

// The events from the first loading of picture id on.
inline std::vector<TraceEvent> from_screen(const std::vector<TraceEvent>& events, long long id) {
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].ev == "screen" && events[i].num("id") == id)
      return std::vector<TraceEvent>(events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
  return {};
}

// The events drawn between two banners: segment 0 before the first banner,
// segment n after the n-th.
inline std::vector<std::vector<TraceEvent>> by_banner(const AlgoRun& r) {
  std::vector<std::vector<TraceEvent>> segments(1);
  for (const TraceEvent& e : r.trace) {
    segments.back().push_back(e);
    if (e.ev == "image" && (e.str("name") == "RIGHT_BANNER" || e.str("name") == "WRONG_BANNER"))
      segments.emplace_back();
  }
  return segments;
}

// The answers on screen when a stage-1 verdict was given: the last texts at
// the two answer places before the banner.
inline std::pair<std::string, std::string> judged_stage1(const std::vector<TraceEvent>& before) {
  return {last_text_at(before, 260, 75), last_text_at(before, 260, 91)};
}

}  // namespace series_e2e
