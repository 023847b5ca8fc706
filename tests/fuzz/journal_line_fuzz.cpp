// Fuzzes the journal's line: any pupil's and computer's bytes and any
// caption, read back by a strict CSV reader as a spreadsheet would (";"
// between fields, and "," and a tab for one that splits there too).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/journal.h"
#include "text/cp866.h"

namespace {

// One CSV record ending in CRLF and nothing after it, split at each of
// separators; nothing when a quote is open, stray or unclosed.
std::optional<std::vector<std::string>> read_record(std::string_view line,
                                                    std::string_view separators) {
  const auto separator = [&](char c) { return separators.find(c) != std::string_view::npos; };
  if (!line.ends_with("\r\n")) return std::nullopt;
  line.remove_suffix(2);
  std::vector<std::string> fields(1);
  std::size_t i = 0;
  bool field_start = true;
  while (i < line.size()) {
    const char c = line[i];
    if (field_start && c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return std::nullopt;  // the quote never closes
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
            continue;
          }
          break;
        }
        fields.back() += line[i];
      }
      ++i;  // past the closing quote: a separator or the end must follow
      if (i < line.size() && !separator(line[i])) return std::nullopt;
      field_start = false;
      continue;
    }
    if (separator(c)) {
      fields.emplace_back();
      field_start = true;
    } else if (c == '"' || c == '\r' || c == '\n') {
      return std::nullopt;  // a quote inside an unquoted field, or a line end outside quotes
    } else {
      fields.back() += c;
      field_start = false;
    }
    ++i;
  }
  return fields;
}

// Whether a spreadsheet would take the cell for a formula or a number.
bool looks_like_a_value(std::string_view cell) {
  if (cell.empty()) return false;
  if (std::strchr("=+-@\t\r", cell.front()) && cell.front() != '\0') return true;
  const std::size_t first = cell.find_first_not_of(' ');
  return first != std::string_view::npos && cell[first] >= '0' && cell[first] <= '9';
}

// The text read back is the text written, or the same after a "'" that keeps
// a spreadsheet from reading it as a value.
bool same_text(std::string_view cell, std::string_view text) {
  if (looks_like_a_value(cell)) return false;
  return cell == text || (cell.size() == text.size() + 1 && cell.front() == '\'' &&
                          cell.substr(1) == text && !text.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t pupil_size = std::min<std::size_t>(data[0], input.size());
  const std::size_t computer_size = std::min<std::size_t>(data[1], input.size() - pupil_size);
  const std::string_view pupil = input.substr(0, pupil_size);
  const std::string_view computer = input.substr(pupil_size, computer_size);
  const std::string caption(input.substr(pupil_size + computer_size, 40));

  services::Result r;
  r.part = "part1";
  r.caption = caption;
  r.stage = data[2] % 4;
  r.status = static_cast<services::ResultStatus>(data[2] % 3);
  r.grade = (data[2] >> 2) % 6;
  r.errors = -data[2];
  r.seconds = data[0] * 1000 + data[1];
  r.when = {2027, 1, 9, 9, 5, 7};
  const std::string line = services::journal_line(r, pupil, computer);
  // The journal is UTF-8 text whatever bytes a name came with.
  if (!cp866::valid_utf8(line)) __builtin_trap();
  const std::string caption_utf8 = cp866::to_utf8(caption);
  // As the journal is written, and as a spreadsheet told to split at "," and
  // a tab as well reads it.
  for (const std::string_view separators : {";", ";,\t"}) {
    const auto fields = read_record(line, separators);
    if (!fields || fields->size() != 13) __builtin_trap();
    if (cp866::valid_utf8(pupil) && !same_text((*fields)[2], pupil)) __builtin_trap();
    if (cp866::valid_utf8(computer) && !same_text((*fields)[3], computer)) __builtin_trap();
    if (!same_text((*fields)[4], caption_utf8)) __builtin_trap();
    for (std::size_t i = 2; i < 5; ++i)
      if (looks_like_a_value((*fields)[i])) __builtin_trap();
  }
  return 0;
}
