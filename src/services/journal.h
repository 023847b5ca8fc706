// The class journal: every result appended as one line of a CSV file that
// LibreOffice Calc and Excel open as it is (UTF-8 with a byte-order mark,
// ";" between fields, a Russian header row, dates as 2027-01-01).
#pragma once

#include <string>
#include <string_view>

#include "services/lesson.h"
#include "services/results.h"

namespace services {

// The byte-order mark and the header row, as a new journal begins.
std::string journal_header();
// One line (CRLF at its end) for a result of the pupil on this computer
// (UTF-8; a byte that is not UTF-8 is written as U+FFFD).
std::string journal_line(const Result& result, std::string_view pupil, std::string_view computer);
// A text field as CSV writes it: in quotes, doubled inside, when it holds
// ";", ",", a tab, a quote, a line end or space at an end; after a "'" when
// a spreadsheet would read it as a formula, number, date or truth value.
std::string csv_field(std::string_view utf8);

// From now on every result goes into the journal at path. The pupil is the
// one named (named_pupil), else pupil_otherwise, else «без имени». A journal
// that cannot be written is said once on standard error; the lesson goes on,
// and a line that could not go out is tried again with the next result.
void keep_journal(std::string path, std::string pupil_otherwise, std::string computer);
// No more results go into the journal.
void stop_journal();
// True once after a line could not be written: the pupil's screen says so.
bool take_journal_notice();

}  // namespace services
