#include "services/results.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "text/cp866.h"
#include "trace/trace.h"

namespace services {

namespace {

struct Run {
  bool running = false;
  std::string_view part, caption;
  int stage = 0;
  bool stage_open = false;  // its picture shown, no grade yet
  int right = 0, wrong = 0, hints = 0;
  double started = 0, last_answer = 0;
  int results = 0;  // given by this run of the exercise
};

Run run;
std::string pupil;
void (*result_sink)(const Result&) = nullptr;
struct Observer {
  void (*result)(const Result&) = nullptr;
  void (*answer)(const Answer&) = nullptr;
};
std::array<Observer, 4> observers{};

std::string two_digits(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

// Which stage of which exercise: every line for the page names it.
trace::JsonLine& with_stage(trace::JsonLine& line) {
  return line.str("part", run.part).num("stage", run.stage);
}

// The local date and time, as the journal writes them.
trace::JsonLine& with_when(trace::JsonLine& line, const platform::LocalDateTime& when) {
  return line.str("date", date_text(when)).str("time", time_text(when));
}

void give(ResultStatus status, int errors, int grade) {
  Result r;
  r.part = run.part;
  r.caption = run.caption;
  r.stage = run.stage;
  r.status = status;
  r.errors = errors;
  r.grade = grade;
  r.right = run.right;
  r.wrong = run.wrong;
  r.hints = run.hints;
  r.seconds = static_cast<int>(std::lround(platform::run_seconds() - run.started));
  r.when = platform::local_date_time();
  run.stage_open = false;
  ++run.results;
  const std::string json = result_json(r, pupil);
  if (trace::tracing()) trace::trace_line(json);
  platform::report(json);
  if (result_sink) result_sink(r);
  for (const Observer& o : observers)
    if (o.result) o.result(r);
}

// A stage that ends without a grade.
void close_stage(ResultStatus status) {
  if (!run.stage_open) return;
  run.stage_open = false;
  if (run.right + run.wrong + run.hints > 0 || run.results == 0) give(status, run.wrong, 0);
}

void at_program_end() {
  if (!run.running) return;
  close_stage(ResultStatus::INTERRUPTED);
  run.running = false;
}

}  // namespace

std::string_view status_name(ResultStatus status) {
  switch (status) {
    case ResultStatus::GRADED:
      return "graded";
    case ResultStatus::INTERRUPTED:
      return "interrupted";
    case ResultStatus::SKIPPED:
      break;
  }
  return "skipped";
}

std::string_view status_text(ResultStatus status) {
  switch (status) {
    case ResultStatus::GRADED:
      return "выполнено";
    case ResultStatus::INTERRUPTED:
      return "прервано";
    case ResultStatus::SKIPPED:
      break;
  }
  return "пропущено";
}

std::string date_text(const platform::LocalDateTime& when) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year % 10000, when.month % 100,
                when.day % 100);
  return text;
}

std::string time_text(const platform::LocalDateTime& when) {
  return two_digits(when.hour % 100) + ':' + two_digits(when.minute % 100) + ':' +
         two_digits(when.second % 100);
}

std::string result_json(const Result& r, std::string_view named) {
  trace::JsonLine line("result");
  line.str("part", r.part)
      .str("caption", cp866::to_utf8(r.caption))
      .num("stage", r.stage)
      .str("status", status_name(r.status))
      .num("errors", r.errors);
  if (r.grade > 0)
    line.num("grade", r.grade);
  else
    line.raw("grade", "null");
  line.num("right", r.right).num("wrong", r.wrong).num("hints", r.hints).num("seconds", r.seconds);
  with_when(line, r.when);
  if (!named.empty()) line.str("pupil", named);
  line.finish();
  return line.text();
}

void set_named_pupil(std::string utf8) { pupil = std::move(utf8); }
const std::string& named_pupil() { return pupil; }
void set_result_sink(void (*sink)(const Result&)) { result_sink = sink; }

void add_result_observer(void (*observer)(const Result&), void (*answers)(const Answer&)) {
  for (Observer& o : observers)
    if (!o.result && !o.answer) {
      o = Observer{observer, answers};
      return;
    }
}

void clear_result_observers() { observers = {}; }

void begin_exercise(std::string_view part, std::string_view caption) {
  run = Run{};
  run.running = true;
  run.part = part;
  run.caption = caption;
  platform::call_before_end(&at_program_end);
}

bool end_exercise() {
  if (!run.running) return false;
  const bool finished = !run.stage_open && run.results > 0;
  close_stage(ResultStatus::INTERRUPTED);
  run.running = false;
  platform::call_before_end(nullptr);
  return finished;
}

void exercise_screen_shown() {
  if (!run.running) return;
  close_stage(ResultStatus::SKIPPED);
  ++run.stage;
  run.stage_open = true;
  run.right = run.wrong = run.hints = 0;
  run.started = run.last_answer = platform::run_seconds();
}

void answer_judged(bool right) {
  if (!run.running || !run.stage_open) return;
  ++(right ? run.right : run.wrong);
  const double now = platform::run_seconds();
  char latency[32];
  std::snprintf(latency, sizeof latency, "%.1f", now - run.last_answer);
  run.last_answer = now;
  trace::JsonLine line("answer");
  with_stage(line)
      .num("n", run.right + run.wrong)
      .raw("right", right ? "true" : "false")
      .raw("latency", latency);
  const platform::LocalDateTime when = platform::local_date_time();
  with_when(line, when).finish();
  platform::report(line.text());
  const Answer answer{run.part, run.stage, run.right + run.wrong, right, when};
  for (const Observer& o : observers)
    if (o.answer) o.answer(answer);
}

void hint_taken() {
  if (!run.running || !run.stage_open) return;
  ++run.hints;
  trace::JsonLine line("hint");
  with_stage(line).finish();
  platform::report(line.text());
}

void grade_shown(std::int16_t errors, char grade) {
  if (!run.running || !run.stage_open) return;
  give(ResultStatus::GRADED, std::abs(static_cast<int>(errors)), grade - '0');
}

}  // namespace services
