/*
 * Keeps the state of the one exercise being run and turns what the shell and the exercises say
 * into events for a list of observers. The calls come in order: begin_exercise, then for each
 * stage stage_begins, its questions, answers and hints, and grade_stage, and at last end_exercise.
 * The counters in run build up from stage_begins until give makes them into a Result; close_stage
 * takes the same way for a stage without a grade. Questions, answers and hints outside an open
 * stage are dropped. A hook called before the program ends closes a run still going.
 */
#include "services/lesson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "services/digits.h"
#include "text/cp866.h"
#include "trace/trace.h"

namespace services {

namespace {

struct Run {
  bool running = false;
  // Views, not copies: the texts given to begin_exercise must live as long as the run.
  std::string_view part, caption;
  int stage = 0;
  bool stage_open = false;  // begun, no grade yet
  int questions = 0;
  int right = 0, wrong = 0, hints = 0;
  double started = 0, last_answer = 0;
  int results = 0;  // given by this run of the exercise
};

Run run;
std::string pupil;

// Every event goes into the trace as it happens.
struct TraceLines final : LessonObserver {
  static void put(const std::string& json) {
    if (trace::tracing()) trace::trace_line(json);
  }
  void on_stage(const StageBegun& e) override { put(event_json(e)); }
  void on_question(const QuestionAsked& e) override { put(event_json(e)); }
  void on_answer(const AnswerJudged& e) override { put(event_json(e)); }
  void on_hint(const HintTaken& e) override { put(event_json(e)); }
  void on_result(const Result& r) override { put(result_json(r, pupil)); }
  void on_left(const ExerciseLeft& e) override { put(event_json(e)); }
};

// The page takes answers, hints and results (platform::report).
struct PageBridge final : LessonObserver {
  void on_answer(const AnswerJudged& e) override { platform::report(event_json(e)); }
  void on_hint(const HintTaken& e) override { platform::report(event_json(e)); }
  void on_result(const Result& r) override { platform::report(result_json(r, pupil)); }
};

std::vector<LessonObserver*>& observers() {
  // Built at first use, so the list is ready whenever an observer is first added, with these two
  // at its head.
  static TraceLines trace_lines;
  static PageBridge page_bridge;
  static std::vector<LessonObserver*> list{&trace_lines, &page_bridge};
  return list;
}

template <typename Event, typename Call>
void tell(const Event& event, Call call) {
  // A copy: an observer may add or remove observers while it is told.
  const std::vector<LessonObserver*> now = observers();
  // An observer removed during this round is still called from the copy, so it must stay alive
  // until the round ends.
  for (LessonObserver* o : now) (o->*call)(event);
}

// Which stage of which exercise: every line but the result names it so.
trace::JsonLine& with_stage(trace::JsonLine& line, std::string_view part, int stage) {
  return line.str("part", part).num("stage", stage);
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
  // Closed and counted before anyone is told, so a program end during the telling cannot give the
  // same stage a second result.
  run.stage_open = false;
  ++run.results;
  tell(r, &LessonObserver::on_result);
}

// A stage that ends without a grade.
void close_stage(ResultStatus status) {
  if (!run.stage_open) return;
  run.stage_open = false;
  // After a graded stage 1, a stage 2 left untouched has sum 0 and results 1: no result. One wrong
  // answer there gives a result with errors 1 and grade 0, which the journal writes as an empty
  // field.
  if (run.right + run.wrong + run.hints > 0 || run.results == 0) give(status, run.wrong, 0);
}

void leave(bool finished) {
  // The open stage's result goes out first, so observers hear of the leaving last.
  close_stage(ResultStatus::INTERRUPTED);
  run.running = false;
  tell(ExerciseLeft{run.part, finished}, &LessonObserver::on_left);
}

void at_program_end() {
  if (run.running) leave(false);
}

bool counting() { return run.running && run.stage_open; }

}  // namespace

void add_lesson_observer(LessonObserver& observer) {
  auto& list = observers();
  // Only the address is kept and compared; the observer must outlive its place in the list.
  if (std::find(list.begin(), list.end(), &observer) == list.end()) list.push_back(&observer);
}

void remove_lesson_observer(LessonObserver& observer) {
  auto& list = observers();
  list.erase(std::remove(list.begin(), list.end(), &observer), list.end());
}

std::string event_json(const StageBegun& e) {
  trace::JsonLine line("stage");
  with_stage(line, e.part, e.stage).finish();
  return line.text();
}

std::string event_json(const QuestionAsked& e) {
  trace::JsonLine line("question");
  with_stage(line, e.part, e.stage).num("n", e.n).str("asked", e.asked);
  if (!e.dealt.empty()) line.list("dealt", e.dealt);
  line.finish();
  return line.text();
}

std::string event_json(const AnswerJudged& e) {
  char latency[32];
  // Seconds to a tenth, put in raw so that the JSON holds a number and not a string.
  std::snprintf(latency, sizeof latency, "%.1f", e.latency);
  trace::JsonLine line("answer");
  with_stage(line, e.part, e.stage)
      .num("n", e.n)
      .raw("right", e.right ? "true" : "false")
      .raw("latency", latency)
      .str("date", date_text(e.when))
      .str("time", time_text(e.when))
      .str("typed", e.typed)
      .finish();
  return line.text();
}

std::string event_json(const HintTaken& e) {
  trace::JsonLine line("hint");
  with_stage(line, e.part, e.stage).finish();
  return line.text();
}

std::string event_json(const ExerciseLeft& e) {
  trace::JsonLine line("left");
  line.str("part", e.part).raw("finished", e.finished ? "true" : "false").finish();
  return line.text();
}

void set_named_pupil(std::string utf8) {
  pupil = std::move(utf8);
  if (pupil.empty()) return;
  // The page learns the name once it is given, before any result names it.
  trace::JsonLine line("pupil");
  line.str("pupil", pupil).finish();
  platform::report(line.text());
}
const std::string& named_pupil() { return pupil; }

void begin_exercise(std::string_view part, std::string_view caption) {
  // Stage number and result count start again from 0. A run still going would vanish here without
  // a result, so end_exercise comes first.
  run = Run{};
  run.running = true;
  run.part = part;
  run.caption = caption;
  platform::call_before_end(&at_program_end);
}

bool end_exercise() {
  if (!run.running) return false;
  // Read before leave, which closes the stage and may add a result: a first stage broken off would
  // otherwise look finished.
  const bool finished = !run.stage_open && run.results > 0;
  leave(finished);
  // The run is closed, so the hook has nothing left to do.
  platform::call_before_end(nullptr);
  return finished;
}

void stage_begins() {
  if (!run.running) return;
  // Must come before the lines below, as the result of the old stage needs its number and
  // counters.
  close_stage(ResultStatus::SKIPPED);
  ++run.stage;
  run.stage_open = true;
  run.questions = run.right = run.wrong = run.hints = 0;
  run.started = run.last_answer = platform::run_seconds();
  tell(StageBegun{run.part, run.stage}, &LessonObserver::on_stage);
}

void question_asked(std::string_view asked, std::span<const std::uint8_t> dealt) {
  if (!counting()) return;
  tell(QuestionAsked{run.part, run.stage, ++run.questions, cp866::to_utf8(asked),
                     std::vector<std::uint8_t>(dealt.begin(), dealt.end())},
       &LessonObserver::on_question);
}

void answer_judged(bool right, std::string_view typed) {
  if (!counting()) return;
  ++(right ? run.right : run.wrong);
  const double now = platform::run_seconds();
  const double latency = now - run.last_answer;
  // For a stage begun at 10.0 s, answers at 12.5 and 16.0 have latencies 2.5 and 3.5.
  run.last_answer = now;
  tell(AnswerJudged{run.part, run.stage, run.right + run.wrong, right, latency,
                    cp866::to_utf8(typed), platform::local_date_time()},
       &LessonObserver::on_answer);
}

void hint_taken() {
  if (!counting()) return;
  // last_answer stays as it is, so time spent on a hint counts in the next answer's latency.
  ++run.hints;
  tell(HintTaken{run.part, run.stage}, &LessonObserver::on_hint);
}

void grade_stage(std::int16_t errors) {
  draw_grade_panel(errors);
  // The panel shows even when no stage is open; only the result depends on it. The result goes out
  // before the wait, so leaving the program at the panel does not lose it. The errors are the
  // caller's count, not run.wrong: 3 gives '3', sent as the number 3.
  if (counting())
    give(ResultStatus::GRADED, std::abs(static_cast<int>(errors)), grade_for(errors) - '0');
  wait_after_grade();
}

}  // namespace services
