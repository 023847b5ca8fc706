/*
 * Reads settings in two steps: parse_settings cuts the text into keys, values and line numbers,
 * then apply_settings lays them onto options that may already hold a weaker file's values. A
 * setting with a value is handed to parse_arguments as "--key=value", so it is checked just as on
 * the command line. Flags are decided here, because a file gives them yes or no. Both steps stop
 * at the first error and name its line.
 */
#include "start/settings.h"

#include <array>
#include <cstdlib>

#include "platform/system/system.h"
#include "text/cp866.h"
#include "text/messages.h"

namespace start {
namespace {

using text::fill;
using text::tr;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// Compared exactly: "Yes" is neither yes nor no and is refused.
constexpr std::array<std::string_view, 4> YES = {"yes", "true", "on", "1"};
constexpr std::array<std::string_view, 4> NO = {"no", "false", "off", "0"};

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view value) {
  for (std::string_view w : words)
    if (w == value) return true;
  return false;
}

std::string at_line(std::string_view file_name, int line, const std::string& what) {
  return std::string(file_name) + ":" + std::to_string(line) + ": " + what;
}

// Nothing else expands "~" in a file's value. Only the tilde is replaced and its slash kept;
// without a known home the value stays as written.
std::string expanded(const std::string& value) {
  const std::string home = platform::system::home_folder();
  if (value.starts_with("~/") && !home.empty()) return home + value.substr(1);
  return value;
}

}  // namespace

bool parse_settings(std::string_view text, std::string_view file_name,
                    std::vector<Setting>& settings, std::string& error) {
  settings.clear();
  if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
  int number = 0;
  const auto fail = [&](const std::string& what) {
    error = at_line(file_name, number, what);
    settings.clear();
    return false;
  };
  while (!text.empty()) {
    ++number;
    // Lines end in LF, CRLF or a lone CR (an old Mac's): with CR alone a
    // comment at the top would take in the whole file.
    const auto end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    // CRLF is removed as one line end; taken as two, it would double the line numbers in messages.
    const bool crlf = end != std::string_view::npos && text.substr(end).starts_with("\r\n");
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + (crlf ? 2 : 1));
    // A file joined from two has the second one's mark at a line's start.
    if (line.starts_with(BYTE_ORDER_MARK)) line.remove_prefix(BYTE_ORDER_MARK.size());
    line = trimmed(line);
    // "#" counts only at the start: in "a = b # c" the value is "b # c".
    if (line.empty() || line.front() == '#') continue;
    // A NUL or another control byte would end up inside a file name or a
    // pupil's name.
    for (char c : line)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7F')
        return fail(tr("a control character"));
    if (!cp866::valid_utf8(line)) return fail(tr("bytes that are not UTF-8"));
    const auto eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? line : trimmed(line.substr(0, eq));
    if (eq == std::string_view::npos || key.empty() ||
        key.find_first_of(" \t") != std::string_view::npos)
      return fail(tr("want \"key = value\""));
    // An empty value passes here; whether it will do is settled when it is applied.
    settings.push_back({std::string(key), std::string(trimmed(line.substr(eq + 1))), number});
  }
  return true;
}

bool apply_settings(const std::vector<Setting>& settings, std::string_view file_name,
                    Options& options, std::string& error, std::vector<std::string>& warnings) {
  // In file order, so the last of repeated keys wins.
  for (const Setting& s : settings) {
    const std::string option = "--" + s.key;
    // A flag's "no" clears what a weaker file set.
    if (bool* flag = flag_of(options, option)) {
      if (!one_of(YES, s.value) && !one_of(NO, s.value)) {
        error = at_line(file_name, s.line,
                        fill(tr("%s takes yes or no (got \"%s\")"), {s.key, s.value}));
        return false;
      }
      *flag = one_of(YES, s.value);
      continue;
    }
    std::string problem;
    bool unknown = false;
    // One joined argument keeps an empty value, or one beginning with "--", with its key.
    if (parse_arguments({option + "=" + expanded(s.value)}, options, problem, &unknown)) continue;
    if (unknown) {
      warnings.push_back(
          at_line(file_name, s.line, fill(tr("no setting \"%s\", passed by"), {s.key})));
      continue;
    }
    error = at_line(file_name, s.line, problem);
    // Settings applied before the bad one stay in options; read_settings ends the start on false.
    return false;
  }
  return true;
}

}  // namespace start
