// A result of a lesson, as the trace, the page and the journal give it. Which
// stages give one, and when, is the lesson's rule (services/lesson.h).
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

// The status as the trace and the page name it, and as the journal shows it (UTF-8).
std::string_view status_name(ResultStatus status);
std::string_view status_text(ResultStatus status);

// "2027-01-01" and "09:05:00".
std::string date_text(const platform::LocalDateTime& when);
std::string time_text(const platform::LocalDateTime& when);

// The trace's "result" line, which the page receives too. pupil (UTF-8) is
// left out when empty.
std::string result_json(const Result& result, std::string_view pupil);

}  // namespace services
