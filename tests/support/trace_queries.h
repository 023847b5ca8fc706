// Questions the end-to-end tests ask of a run: what the lesson's events say
// (questions with their deals, answers as typed and judged, hints, grades),
// which pictures were loaded, what was drawn where, and the pieces of key
// scripts they all type.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/png_files.h"
#include "support/run_algo.h"

namespace testing_support {

using Events = std::vector<TraceEvent>;
// Each stage graded: the error count and the grade.
using Grades = std::vector<std::pair<std::string, std::string>>;

// --- the lesson's events (services/lesson.h) ------------------------------------
struct Question {
  std::string asked;       // UTF-8
  std::vector<int> dealt;  // empty when nothing was shuffled
  std::size_t index = 0;   // in the trace
};
struct Answer {
  std::string typed;  // UTF-8
  bool right = false;
};
std::vector<Question> questions(const AlgoRun& run);
std::vector<Answer> answers(const Events& events);
// The answers judged, in order: R for right, W for wrong.
std::string verdicts(const Events& events);
// The typed texts of the answers, in order.
std::vector<std::string> typed_answers(const Events& events);
int count_hints(const Events& events);
// The events from the n-th beginning (from 0) of this stage on; empty if none.
Events from_stage(const Events& events, int stage, int n = 0);
// The results with a grade, in order.
Grades grades(const AlgoRun& run);
// The status of every result, in order ("graded", "skipped", ...).
std::vector<std::string> result_statuses(const AlgoRun& run);

// The background pictures loaded, in order.
std::vector<long long> screen_ids(const AlgoRun& run);

Events only(const Events& events, std::string_view ev);
// Events [from, to) of the trace.
Events between(const AlgoRun& run, std::size_t from, std::size_t to);
int count_image(const Events& events, std::string_view name, long long x, long long y);
// Texts drawn at (x, y), in order.
std::vector<std::string> texts_at(const Events& events, long long x, long long y);
const TraceEvent* find_fill(const Events& events, long long x1, long long y1, long long x2,
                            long long y2, long long color);

// Events from the n-th read of key byte code on (n from 0); empty if none.
Events after_key(const AlgoRun& run, int code, int n = 0);
// Events from one key to the next: segment 0 holds what came before the
// first key, segment n what came after the n-th key byte read.
std::vector<Events> by_key(const AlgoRun& run);
int count_key(const AlgoRun& run, int code);

// A shot of the run; a shot that cannot be read fails the test and reads as
// black pixels.
Shot load_shot(const AlgoRun& run, std::string_view name);

// Script text typing each character as one key; nothing for an empty text.
std::string typed(std::string_view chars);

}  // namespace testing_support
