/*
 * Turns a lesson result into text: status words looked up in journal_format::STATUSES, a date and
 * time of fixed width, and one JSON line that result_json puts together with those same helpers.
 */
#include "services/results.h"

#include <cstddef>
#include <cstdio>
#include <iterator>

#include "services/journal_format.h"
#include "text/cp866.h"
#include "trace/trace.h"

namespace services {

namespace {

std::string two_digits(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

}  // namespace

// The enum value is used directly as an index into STATUSES, so the table must keep the enum's
// order; a status added after SKIPPED has to be named here instead.
static_assert(std::size(journal_format::STATUSES) ==
              static_cast<std::size_t>(ResultStatus::SKIPPED) + 1);

std::string_view status_name(ResultStatus status) {
  return journal_format::STATUSES[static_cast<std::size_t>(status)].name;
}

std::string_view status_text(ResultStatus status) {
  return journal_format::STATUSES[static_cast<std::size_t>(status)].text;
}

std::string date_text(const platform::LocalDateTime& when) {
  char text[16];
  // The remainders bound the width: ten characters and the terminating zero fit in the 16 bytes.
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
  // A missing grade is written as null rather than 0, so the field is present either way.
  if (r.grade > 0)
    line.num("grade", r.grade);
  else
    line.raw("grade", "null");
  line.num("right", r.right).num("wrong", r.wrong).num("hints", r.hints).num("seconds", r.seconds);
  line.str("date", date_text(r.when)).str("time", time_text(r.when));
  if (!named.empty()) line.str("pupil", named);
  line.finish();
  return line.text();
}

}  // namespace services
