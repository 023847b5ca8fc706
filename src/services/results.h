// The results of a lesson: the one place that knows which exercise runs and
// counts its verdicts, hints and grades. The shell names the exercise; the
// background picture, the verdict, the hint and the grade panel report here,
// so no exercise knows about results.
//
// Each grade shown is one result of its stage (a set, or the whole exercise
// when it has one grade). A stage that ends without a grade (Esc, the program
// ended, or a next stage begun without one: the "+" skip) is a result too when
// an answer was judged or a hint taken in it, or when this run of the exercise
// has given no result yet: an exercise opened and left shows up once, the
// stage after a grade left untouched does not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace services {

enum class ResultStatus : std::uint8_t { GRADED, INTERRUPTED, SKIPPED };

struct Result {
  std::string_view part;     // "part1" .. "part6"
  std::string_view caption;  // the menu's caption, CP866
  int stage = 1;             // 1-based, the set in the flowchart exercises
  ResultStatus status = ResultStatus::GRADED;
  int errors = 0;  // as the grade panel showed them; else the stage's wrong answers
  int grade = 0;   // 5 .. 1, 0 without a grade
  int right = 0, wrong = 0, hints = 0;
  int seconds = 0;  // from the stage's start to the grade (or its end)
  platform::LocalDateTime when{};
};

// A judged answer: the n-th of its stage.
struct Answer {
  std::string_view part;
  int stage = 1;
  int n = 1;
  bool right = false;
  platform::LocalDateTime when{};
};

// The status as the trace and the page name it, and as the journal shows it (UTF-8).
std::string_view status_name(ResultStatus status);
std::string_view status_text(ResultStatus status);

// "2027-01-01" and "09:05:00".
std::string date_text(const platform::LocalDateTime& when);
std::string time_text(const platform::LocalDateTime& when);

// The trace's "result" line, which the page receives too. pupil (UTF-8) is
// left out when empty.
std::string result_json(const Result& result, std::string_view pupil);

// --- what the shell says --------------------------------------------------------
// The pupil named on the command line or at the start screen (UTF-8), or ""
// when the program was not told; a named pupil goes into every result line.
void set_named_pupil(std::string utf8);
const std::string& named_pupil();
// Where every result goes besides the trace and the page (the journal).
void set_result_sink(void (*sink)(const Result&));
// More listeners besides the sink (the class client): each result and each
// judged answer, in the order added; at most four.
void add_result_observer(void (*observer)(const Result&), void (*answers)(const Answer&));
void clear_result_observers();
void begin_exercise(std::string_view part, std::string_view caption);
// Closes the run of the exercise; true when it ended after its last grade.
bool end_exercise();

// --- what the services report -------------------------------------------------------
void exercise_screen_shown();  // a stage begins with its picture
void answer_judged(bool right);
void hint_taken();
void grade_shown(std::int16_t errors, char grade);

}  // namespace services
