#include "services/journal.h"

#include <cerrno>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/append_file.h"
#include "platform/platform.h"
#include "services/journal_format.h"
#include "text/cp866.h"

namespace services {

namespace {

namespace format = journal_format;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Lines kept for a later try are at most this many (the newest).
constexpr std::size_t MOST_KEPT_LINES = 1000;

struct Journal {
  std::string path, pupil_otherwise, computer;
  std::vector<std::string> kept;  // lines not written yet, the oldest first
  // Each said once: a journal that cannot be written, one that is busy, one
  // written without a lock; notice: the pupil's screen has yet to say so.
  bool told_failed = false, told_busy = false, told_unlocked = false, notice = false;
};

Journal journal;

void tell_once(bool& told, const std::string& what) {
  if (told) return;
  told = true;
  platform::write_error_line("algo: " + what);
}

struct JournalLines final : LessonObserver {
  void on_result(const Result& result) override;
};
JournalLines journal_lines;

void JournalLines::on_result(const Result& result) {
  const std::string& named = named_pupil();
  const std::string_view pupil = !named.empty()                     ? std::string_view(named)
                                 : !journal.pupil_otherwise.empty() ? journal.pupil_otherwise
                                                                    : format::NO_NAME;
  journal.kept.push_back(journal_line(result, pupil, journal.computer));
  if (journal.kept.size() > MOST_KEPT_LINES) journal.kept.erase(journal.kept.begin());
  std::string lines;
  for (const std::string& line : journal.kept) lines += line;
  platform::AppendNote note;
  const int err = platform::append_whole_line(journal.path, lines, journal_header(), note);
  const std::string quoted = "\"" + journal.path + "\"";
  if (note.without_lock)
    tell_once(journal.told_unlocked, "the journal " + quoted +
                                         " cannot be locked on its filesystem; its lines are "
                                         "appended without the lock");
  if (err == 0) {
    journal.kept.clear();
    return;
  }
  if (!journal.told_failed && !journal.told_busy) journal.notice = true;
  if (err == EWOULDBLOCK)
    tell_once(journal.told_busy, "the journal " + quoted + " is busy (" +
                                     platform::append_error_text(err) +
                                     "); its lines are kept for the next result");
  else
    tell_once(journal.told_failed, "cannot write the journal " + quoted + ": " +
                                       platform::append_error_text(err) +
                                       "; the lesson goes on without it");
}

// The text (UTF-8) in capitals, Latin and Cyrillic, as CP866; "" for text
// with a character CP866 has not.
std::string folded_upper(std::string_view utf8) {
  std::string out;
  if (!cp866::from_utf8(utf8, out)) return "";
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') c = static_cast<char>(b - 'a' + 'A');
    if (b >= 0xA0 && b <= 0xAF) c = static_cast<char>(b - 0x20);  // а..п
    if (b >= 0xE0 && b <= 0xEF) c = static_cast<char>(b - 0x50);  // р..я
    if (b == 0xF1) c = static_cast<char>(0xF0);                   // ё
  }
  return out;
}

// What a spreadsheet would take for a value of its own rather than text
// (journal_format.h says which).
bool read_as_value(std::string_view text) {
  if (text.empty()) return false;
  if (format::VALUE_FIRST.find(text.front()) != std::string_view::npos) return true;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const auto digit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  if (digit(first)) return true;
  if (format::NUMBER_LEAD.find(text[first]) != std::string_view::npos && digit(first + 1))
    return true;
  // A spreadsheet takes the words in any case («Ложь» too, under a Russian
  // locale): compared as CP866 with the case folded.
  const std::string upper = folded_upper(text.substr(first));
  for (std::string_view word : format::TRUTH_WORDS)
    if (!upper.empty() && upper == folded_upper(word)) return true;
  return false;
}

}  // namespace

std::string journal_header() {
  std::string header(BYTE_ORDER_MARK);
  for (std::string_view column : format::COLUMNS) {
    if (header.size() > BYTE_ORDER_MARK.size()) header += format::SEPARATOR;
    header += column;
  }
  return header + std::string(format::LINE_END);
}

std::string csv_field(std::string_view text) {
  // A name typed at the start screen stays text, whatever it looks like.
  if (read_as_value(text)) return csv_field("'" + std::string(text));
  // Quoted whenever some spreadsheet would split there: at ";", and also at
  // "," or a tab, as others do.
  const bool quoted = text.find_first_of(format::QUOTED_WHEN) != std::string_view::npos ||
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
      // The account's full name or the computer's may be in an older code
      // page; the journal stays UTF-8 text.
      csv_field(cp866::valid_utf8_of(pupil)),
      csv_field(cp866::valid_utf8_of(computer)),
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
  for (std::size_t i = 1; i < std::size(fields); ++i) line += format::SEPARATOR + fields[i];
  return line + std::string(format::LINE_END);
}

bool take_journal_notice() { return std::exchange(journal.notice, false); }

void keep_journal(std::string path, std::string pupil_otherwise, std::string computer) {
  journal = Journal{std::move(path), std::move(pupil_otherwise), std::move(computer), {}};
  add_lesson_observer(journal_lines);
}

void stop_journal() { remove_lesson_observer(journal_lines); }

}  // namespace services
