#include "services/journal.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "platform/append_file.h"
#include "platform/platform.h"
#include "text/cp866.h"

namespace services {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view HEADER =
    "Дата;Время;Ученик;Компьютер;Упражнение;Этап;Ошибки;Оценка;Верных ответов;Неверных "
    "ответов;Подсказок;Секунд;Итог";
constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view NO_NAME = "без имени";

struct Journal {
  std::string path, pupil_otherwise, computer;
  bool told = false;  // about a journal that cannot be written
};

Journal journal;

struct JournalLines final : LessonObserver {
  void on_result(const Result& result) override;
};
JournalLines journal_lines;

void JournalLines::on_result(const Result& result) {
  const std::string& named = named_pupil();
  const std::string_view pupil = !named.empty()                     ? std::string_view(named)
                                 : !journal.pupil_otherwise.empty() ? journal.pupil_otherwise
                                                                    : NO_NAME;
  const int err = platform::append_whole_line(
      journal.path, journal_line(result, pupil, journal.computer), journal_header());
  if (err == 0 || journal.told) return;
  journal.told = true;
  platform::write_error_line("algo: cannot write the journal \"" + journal.path +
                             "\": " + std::strerror(err) + "; the lesson goes on without it");
}

}  // namespace

std::string journal_header() {
  return std::string(BYTE_ORDER_MARK) + std::string(HEADER) + std::string(LINE_END);
}

std::string csv_field(std::string_view text) {
  // A spreadsheet takes a cell that begins like a formula for one: a name
  // typed at the start screen must stay text.
  if (!text.empty() && std::string_view("=+-@\t").find(text.front()) != std::string_view::npos)
    return csv_field("'" + std::string(text));
  const bool quoted = text.find_first_of(";\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string journal_line(const Result& r, std::string_view pupil, std::string_view computer) {
  const std::string fields[] = {
      date_text(r.when),
      time_text(r.when),
      csv_field(pupil),
      csv_field(computer),
      csv_field(cp866::to_utf8(r.caption)),
      std::to_string(r.stage),
      std::to_string(r.errors),
      r.grade > 0 ? std::to_string(r.grade) : std::string(),
      std::to_string(r.right),
      std::to_string(r.wrong),
      std::to_string(r.hints),
      std::to_string(r.seconds),
      std::string(status_text(r.status)),
  };
  std::string line = fields[0];
  for (std::size_t i = 1; i < std::size(fields); ++i) line += ';' + fields[i];
  return line + std::string(LINE_END);
}

void keep_journal(std::string path, std::string pupil_otherwise, std::string computer) {
  journal = Journal{std::move(path), std::move(pupil_otherwise), std::move(computer)};
  add_lesson_observer(journal_lines);
}

void stop_journal() { remove_lesson_observer(journal_lines); }

}  // namespace services
