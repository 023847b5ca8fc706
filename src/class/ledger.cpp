/*
 * Appends result lines to the journal and remembers which ids have theirs, so that a resent result
 * is not written twice. open() rebuilds the state from the two files and must come first; write()
 * then keeps files and memory in step, with one mutex held throughout. The journal's size links
 * the files: it is noted beside each id and tells at the next start whether the line followed.
 */
#include "class/ledger.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/append_file.h"
#include "platform/system/system.h"
#include "services/journal.h"

namespace algo_class {

namespace {

// A file that is missing or cannot be measured counts as 0 bytes, which suits a journal not yet
// begun.
std::uintmax_t size_of(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(platform::system::path_of(path), ec);
  return ec ? 0 : size;
}

bool read_whole(const std::string& path, std::string& out) {
  std::ifstream in(platform::system::path_of(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// The results are views into text, so the caller's string has to outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A last line without its end was cut short: not written.
    if (end == std::string_view::npos) break;
    out.push_back(line);
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace

// "class.csv" gives "class.ids"; a name with another ending keeps it, so "class.txt" gives
// "class.txt.ids".
std::string ids_path_for(const std::string& journal_path) {
  std::filesystem::path p = platform::system::path_of(journal_path);
  if (p.extension() == ".csv") return platform::system::utf8_of(p.replace_extension(".ids"));
  return journal_path + ".ids";
}

int Ledger::open(const std::string& journal_path) {
  std::lock_guard lock(mutex_);
  journal_ = journal_path;
  ids_ = ids_path_for(journal_path);
  written_.clear();
  lines_.clear();
  const std::uintmax_t journal_size = size_of(journal_);
  std::string text;
  std::string kept;
  bool dropped = false;
  if (read_whole(ids_, text)) {
    for (std::string_view line : split_lines(text)) {
      const auto space = line.find(' ');
      std::uintmax_t before = 0;
      if (space == std::string_view::npos ||
          std::from_chars(line.data() + space + 1, line.data() + line.size(), before).ec !=
              std::errc()) {
        dropped = true;
        continue;
      }
      // Its line never reached the journal.
      if (before >= journal_size) {
        // With a journal of 500 bytes, an id noted at 500 has no line after it and goes; one noted
        // at 420 stays.
        dropped = true;
        continue;
      }
      written_.emplace(line.substr(0, space));
      kept.append(line).append("\n");
    }
    // A last line without its end also calls for a rewrite, since kept holds whole lines only.
    if (dropped || (!text.empty() && text.back() != '\n')) {
      // Written beside the old file and renamed over it once complete, so a failed write leaves
      // the old ids in place.
      const std::string temp = ids_ + ".new";
      {
        std::ofstream out(platform::system::path_of(temp), std::ios::binary | std::ios::trunc);
        out << kept;
        out.flush();
        if (!out) return EIO;
      }
      std::error_code ec;
      std::filesystem::rename(platform::system::path_of(temp), platform::system::path_of(ids_), ec);
      if (ec) return ec.value();
    }
  }
  std::string journal;
  if (read_whole(journal_, journal)) {
    const auto lines = split_lines(journal);
    // Starts at 1 to pass over the header. A missing journal is no error: lines_ stays empty.
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (!lines[i].empty()) lines_.emplace_back(lines[i]);
  }
  return 0;
}

Written Ledger::write(const std::string& id, const std::string& line, int& error) {
  std::lock_guard lock(mutex_);
  error = 0;
  if (written_.count(id)) return Written::BEFORE;
  // Measured before anything is appended and under the same lock, so no other write() can move the
  // size in between.
  const std::uintmax_t before = size_of(journal_);
  if ((error = platform::append_whole_line(ids_, id + ' ' + std::to_string(before) + '\n', "")))
    return Written::FAILED;
  // The id now stands for a line: kept even when the journal's write fails
  // below, the next start drops it again (its size is not below the journal's).
  if ((error = platform::append_whole_line(journal_, line, services::journal_header())))
    return Written::FAILED;
  // Remembered in memory only after both appends succeeded. After FAILED a resend in the same run
  // is tried again rather than answered with BEFORE.
  written_.insert(id);
  std::string_view shown = line;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.remove_suffix(1);
  lines_.emplace_back(shown);
  return Written::NOW;
}

std::vector<std::string> Ledger::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace algo_class
