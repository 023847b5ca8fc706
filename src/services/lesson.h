// The lesson's vocabulary: what the exercises say happens (a stage begins, a
// question is asked, an answer is judged, a hint taken, a stage graded) and
// what the shell says (which exercise runs, and that it was left). Nothing
// here is read off the screen. Everything that reports listens: the trace,
// the page, the journal, and whatever adds an observer.
//
// Each grade is one result of its stage (a set, or the whole exercise when it
// has one grade). A stage that ends without a grade (Esc, the program ended,
// or a next stage begun without one: the "+" skip) is a result too when an
// answer was judged or a hint taken in it, or when this run of the exercise
// has given no result yet: an exercise opened and left shows up once, the
// stage after a grade left untouched does not.
//
// To report elsewhere (a class server, say), derive from LessonObserver,
// override what you need and add it once:
//
//   struct Sender : services::LessonObserver {
//     void on_result(const services::Result& r) override {
//       send(services::result_json(r, services::named_pupil()));
//     }
//   };
//   static Sender sender;
//   services::add_lesson_observer(sender);
//
// Observers are called in the order they were added, after the trace and the
// page, on the program's one thread, while the exercise waits: keep them
// quick and let them never end the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "services/results.h"

namespace services {

// Texts in the events are UTF-8.
struct StageBegun {
  std::string_view part;  // "part1" .. "part6"
  int stage;              // from 1
};

struct QuestionAsked {
  std::string_view part;
  int stage;
  int n;                            // the question's number in the stage, from 1
  std::string asked;                // what the question shows
  std::vector<std::uint8_t> dealt;  // what was shuffled for it; empty when nothing was
};

struct AnswerJudged {
  std::string_view part;
  int stage;
  int n;  // the answer's number in the stage, from 1
  bool right;
  double latency;     // seconds since the stage began or since the answer before
  std::string typed;  // what the pupil gave
  platform::LocalDateTime when;
};

struct HintTaken {
  std::string_view part;
  int stage;
};

struct ExerciseLeft {
  std::string_view part;
  bool finished;  // after its last grade
};

class LessonObserver {
 public:
  virtual void on_stage(const StageBegun&) {}
  virtual void on_question(const QuestionAsked&) {}
  virtual void on_answer(const AnswerJudged&) {}
  virtual void on_hint(const HintTaken&) {}
  virtual void on_result(const Result&) {}
  virtual void on_left(const ExerciseLeft&) {}

 protected:
  ~LessonObserver() = default;
};

// The observer stays registered until removed; adding it again changes nothing.
void add_lesson_observer(LessonObserver& observer);
void remove_lesson_observer(LessonObserver& observer);

// The events as trace lines, which the page receives too (answers, hints
// and results: result_json).
std::string event_json(const StageBegun& event);
std::string event_json(const QuestionAsked& event);
std::string event_json(const AnswerJudged& event);
std::string event_json(const HintTaken& event);
std::string event_json(const ExerciseLeft& event);

// --- what the shell says --------------------------------------------------------
// The pupil named on the command line or at the start screen (UTF-8), or ""
// when the program was not told; a named pupil goes into every result line,
// and the page hears the name at once (a "pupil" line).
void set_named_pupil(std::string utf8);
const std::string& named_pupil();
void begin_exercise(std::string_view part, std::string_view caption);
// Closes the run of the exercise; true when it ended after its last grade.
bool end_exercise();

// --- what the exercises say -----------------------------------------------------
// Outside a running exercise, or (but the first) outside a begun stage, these
// count for nothing. Texts are CP866, as the exercises hold them.
void stage_begins();
void question_asked(std::string_view asked, std::span<const std::uint8_t> dealt = {});
void answer_judged(bool right, std::string_view typed);
void hint_taken();
// Gives the stage's result and shows the grade panel; returns when a key
// waits (the key stays in the buffer).
void grade_stage(std::int16_t errors);

}  // namespace services
