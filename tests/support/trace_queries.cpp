/*
 * Filters a run's trace into the short lists and counts that tests compare. Events are walked in
 * trace order, and a stretch cut out by stage, key or index can be passed on to the functions that
 * take Events. Fields are stored as text and num() fails the test on a missing one, so an event's
 * kind is checked before its numbers are read.
 */
#include "support/trace_queries.h"

#include <gtest/gtest.h>

#include <charconv>

namespace testing_support {

namespace {

// A JSON list of small numbers, as "[2,5,4]".
std::vector<int> numbers(const std::string& list) {
  std::vector<int> out;
  // The pointers leave out the brackets, so the text must hold at least those two characters:
  // "[2,5,4]" is read as "2,5,4", and "[]" gives an empty list at once.
  const char* p = list.data() + 1;
  const char* end = list.data() + list.size() - 1;
  while (p < end) {
    int n = 0;
    const auto [next, error] = std::from_chars(p, end, n);
    if (error != std::errc{}) {
      ADD_FAILURE() << "not a list of numbers: " << list;
      return out;
    }
    out.push_back(n);
    // Steps over one comma, if there is one. from_chars skips no blanks, so "[2, 5]" would fail at
    // its second number.
    p = next + (next < end && *next == ',');
  }
  return out;
}

}  // namespace

std::vector<Question> questions(const AlgoRun& run) {
  std::vector<Question> out;
  // The index is kept so that two questions can bound a call of between(): the first one's index
  // as from and the second one's as to give the events of the first.
  for (std::size_t i = 0; i < run.trace.size(); ++i) {
    const TraceEvent& e = run.trace[i];
    if (e.ev != "question") continue;
    out.push_back(
        {e.str("asked"), e.has("dealt") ? numbers(e.str("dealt")) : std::vector<int>{}, i});
  }
  return out;
}

std::vector<Answer> answers(const Events& events) {
  std::vector<Answer> out;
  for (const TraceEvent& e : events)
    if (e.ev == "answer") out.push_back({e.str("typed"), e.str("right") == "true"});
  return out;
}

std::string verdicts(const Events& events) {
  std::string out;
  for (const Answer& a : answers(events)) out += a.right ? 'R' : 'W';
  return out;
}

std::vector<std::string> typed_answers(const Events& events) {
  std::vector<std::string> out;
  for (const Answer& a : answers(events)) out.push_back(a.typed);
  return out;
}

int count_hints(const Events& events) {
  int n = 0;
  for (const TraceEvent& e : events) n += e.ev == "hint";
  return n;
}

Events from_stage(const Events& events, int stage, int n) {
  // The && chain lowers n only when the kind and stage match. With n = 1 the first match sees 1
  // and leaves 0, and the second is taken. The result runs to the end of events, through later
  // stages too.
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].ev == "stage" && events[i].num("stage") == stage && n-- == 0)
      return Events(events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
  return {};
}

Grades grades(const AlgoRun& run) {
  Grades out;
  for (const TraceEvent& e : run.events("result"))
    if (e.str("status") == "graded") out.emplace_back(e.str("errors"), e.str("grade"));
  return out;
}

std::vector<std::string> result_statuses(const AlgoRun& run) {
  std::vector<std::string> out;
  for (const TraceEvent& e : run.events("result")) out.push_back(e.str("status"));
  return out;
}

std::vector<long long> screen_ids(const AlgoRun& run) {
  std::vector<long long> ids;
  for (const TraceEvent& e : run.events("screen")) ids.push_back(e.num("id"));
  return ids;
}

Events only(const Events& events, std::string_view ev) {
  Events out;
  for (const TraceEvent& e : events)
    if (e.ev == ev) out.push_back(e);
  return out;
}

Events between(const AlgoRun& run, std::size_t from, std::size_t to) {
  // A to beyond the trace means up to its end; the next test then also covers a from beyond the
  // end.
  to = std::min(to, run.trace.size());
  if (from >= to) return {};
  return Events(run.trace.begin() + static_cast<std::ptrdiff_t>(from),
                run.trace.begin() + static_cast<std::ptrdiff_t>(to));
}

int count_image(const Events& events, std::string_view name, long long x, long long y) {
  int n = 0;
  for (const TraceEvent& e : events)
    if (e.ev == "image" && e.str("name") == name && e.num("x") == x && e.num("y") == y) ++n;
  return n;
}

std::vector<std::string> texts_at(const Events& events, long long x, long long y) {
  std::vector<std::string> out;
  for (const TraceEvent& e : events)
    if (e.ev == "text" && e.num("x") == x && e.num("y") == y) out.push_back(e.str("text"));
  return out;
}

const TraceEvent* find_fill(const Events& events, long long x1, long long y1, long long x2,
                            long long y2, long long color) {
  // The result points into events, so it is good only while that vector lives unchanged; a
  // temporary passed in is gone after the full expression.
  for (const TraceEvent& e : events)
    if (e.ev == "fill" && e.num("x1") == x1 && e.num("y1") == y1 && e.num("x2") == x2 &&
        e.num("y2") == y2 && e.num("color") == color)
      return &e;
  return nullptr;
}

Events after_key(const AlgoRun& run, int code, int n) {
  for (std::size_t i = 0; i < run.trace.size(); ++i) {
    const TraceEvent& e = run.trace[i];
    // As in from_stage, n goes down only on a matching key. The result begins with that key event
    // itself.
    if (e.ev == "key" && e.num("code") == code && n-- == 0)
      return between(run, i, run.trace.size());
  }
  return {};
}

std::vector<Events> by_key(const AlgoRun& run) {
  // One segment exists from the start, so back() is valid before any key. A key event opens its
  // own segment: fill, key, text, key gives {fill}, {key, text}, {key}.
  std::vector<Events> segments(1);
  for (const TraceEvent& e : run.trace) {
    if (e.ev == "key") segments.emplace_back();
    segments.back().push_back(e);
  }
  return segments;
}

int count_key(const AlgoRun& run, int code) {
  int n = 0;
  for (const TraceEvent& e : run.events("key"))
    if (e.num("code") == code) ++n;
  return n;
}

Shot load_shot(const AlgoRun& run, std::string_view name) {
  Shot shot;
  const auto png = run.shots / (std::string(name) + ".png");
  EXPECT_TRUE(read_shot_png(png, shot)) << png;
  return shot;
}

std::string typed(std::string_view chars) {
  if (chars.empty()) return {};
  return "\"" + std::string(chars) + "\"\n";
}

}  // namespace testing_support
