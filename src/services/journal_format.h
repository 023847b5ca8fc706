// The journal's CSV as a table of facts, for the program's journal
// (journal.cpp) and, written as journal_table.js by tools/journal_table, for
// the pages' (web/journal.js): the columns, the statuses' words, and when a
// field is quoted or marked as text. UTF-8.
#pragma once

#include <string_view>

namespace services::journal_format {

inline constexpr std::string_view COLUMNS[] = {
    "Дата",   "Время",          "Ученик",           "Компьютер", "Упражнение", "Этап", "Ошибки",
    "Оценка", "Верных ответов", "Неверных ответов", "Подсказок", "Секунд",     "Итог"};
inline constexpr char SEPARATOR = ';';
inline constexpr std::string_view LINE_END = "\r\n";
inline constexpr std::string_view NO_NAME = "без имени";

// A result's status as the trace and the pages name it, and as the journal
// shows it; in the order of ResultStatus.
struct StatusWords {
  std::string_view name, text;
};
inline constexpr StatusWords STATUSES[] = {
    {"graded", "выполнено"}, {"interrupted", "прервано"}, {"skipped", "пропущено"}};

// A field goes in quotes (each quote doubled) when it holds one of these,
// where some spreadsheet would split it or end the line, or has a space at
// an end.
inline constexpr std::string_view QUOTED_WHEN = ";,\t\"\r\n";
// A text field that a spreadsheet would read as a value of its own gets a
// "'" in front: one that begins with one of these (a formula), or, after
// any spaces, with a digit or one of NUMBER_LEAD before a digit (a number,
// date or time), or is one of TRUTH_WORDS in any case, Latin and Cyrillic
// (LibreOffice under a Russian locale reads «Ложь» and «Истина» too).
inline constexpr std::string_view VALUE_FIRST = "=+-@\t\r";
inline constexpr std::string_view NUMBER_LEAD = ".,($";
inline constexpr std::string_view TRUTH_WORDS[] = {"TRUE", "FALSE",  "ИСТИНА",
                                                   "ЛОЖЬ", "истина", "ложь"};

}  // namespace services::journal_format
