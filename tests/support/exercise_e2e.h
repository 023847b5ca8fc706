// What the end-to-end runs of every exercise share: the run and its readers
// (the lesson's events first), and the script pieces that open an exercise,
// let a verdict pass and close a grade. Each exercise's own header adds what
// is its own.
#pragma once

#include <string>

#include "support/run_algo.h"
#include "support/trace_queries.h"

namespace exercise_e2e {

using testing_support::after_key;
using testing_support::AlgoRun;
using testing_support::Answer;
using testing_support::answers;
using testing_support::between;
using testing_support::by_key;
using testing_support::count_hints;
using testing_support::count_image;
using testing_support::count_key;
using testing_support::Events;
using testing_support::find_fill;
using testing_support::from_stage;
using testing_support::Grades;
using testing_support::grades;
using testing_support::load_shot;
using testing_support::only;
using testing_support::Question;
using testing_support::questions;
using testing_support::result_statuses;
using testing_support::run_algo;
using testing_support::RunOptions;
using testing_support::screen_ids;
using testing_support::Shot;
using testing_support::TraceEvent;
using testing_support::typed;
using testing_support::typed_answers;
using testing_support::verdicts;

// Menu item n (from 1): that many Down less one, then Enter; the keys after
// it come once the exercise waits for the first.
inline std::string open_part(int n) {
  std::string keys;
  for (int i = 1; i < n; ++i) keys += "Down ";
  return keys + "Enter idle\n";
}

// After a judged answer or a hint: the keys after it come once the pause has
// run out and the program waits for a key again, so no flush swallows them.
inline const std::string AFTER_VERDICT = "idle\n";
// The key that closes a grade panel, and a moment for what comes after it.
inline const std::string CLOSE_GRADE = "idle Space wait 5\n";
// The same for the last grade, then Esc in the menu ends the run.
inline const std::string CLOSE_LAST_GRADE = CLOSE_GRADE + "Esc\n";

// Short linger: these runs end soon after their last key.
inline RunOptions quick() {
  RunOptions options;
  options.linger = 30;
  return options;
}

}  // namespace exercise_e2e
