// Playing "Алгоритмы. Часть 1" from the menu in headless runs. The deal is
// random but seeded from the virtual clock, so a script replays the same
// deals as long as its keys up to a deal are timed the same: a Planner
// learns each deal from the questions of a run of the script so far, then
// appends the keys for that task.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/exercise_e2e.h"

namespace ordering_e2e {

using namespace exercise_e2e;

inline const std::string OPEN_PART1 = open_part(1);

// One dealt task as its question says it: its title and, per line, the right
// number (1-based position of the step shown there).
struct Deal {
  std::string title;  // UTF-8
  std::vector<int> right;
  std::size_t first_event = 0;  // index in the trace of the question
};

// Every deal in the run, in order.
std::vector<Deal> deals(const AlgoRun& run);

// Keys typing n into the current box and confirming with Enter.
std::string type_number(int n);
// Keys for one try at a freshly dealt task, line by line from line 0 with
// Enter (the last Enter checks); the answers are given per line.
std::string fill_with_enter(const std::vector<int>& answers);
// Keys that overwrite every box starting from line `from` going Down, and
// then check with Enter on line `from`.
std::string refill_from(int from, const std::vector<int>& answers);

// The right answers with the first two lines swapped (a wrong try).
std::vector<int> swapped(const std::vector<int>& right);

class Planner {
 public:
  explicit Planner(RunOptions options = {}) : options_(std::move(options)) {}
  // Runs the script so far (lingering) and returns the n-th deal (0-based).
  Deal deal(std::size_t n);
  void add(std::string_view keys) { script_ += keys; }
  const std::string& script() const { return script_; }
  AlgoRun run() const { return run_algo(script_, options_); }

 private:
  RunOptions options_;
  std::string script_;
};

}  // namespace ordering_e2e
