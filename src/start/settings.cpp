#include "start/settings.h"

#include <array>
#include <cstdlib>

#include "platform/system/system.h"
#include "text/messages.h"

namespace start {
namespace {

using text::fill;
using text::tr;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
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
  while (!text.empty()) {
    ++number;
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const auto eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? line : trimmed(line.substr(0, eq));
    if (eq == std::string_view::npos || key.empty() ||
        key.find_first_of(" \t") != std::string_view::npos) {
      error = at_line(file_name, number, tr("want \"key = value\""));
      settings.clear();
      return false;
    }
    settings.push_back({std::string(key), std::string(trimmed(line.substr(eq + 1))), number});
  }
  return true;
}

bool apply_settings(const std::vector<Setting>& settings, std::string_view file_name,
                    Options& options, std::string& error, std::vector<std::string>& warnings) {
  for (const Setting& s : settings) {
    const std::string option = "--" + s.key;
    // Whether the option is a flag, asked of the command line's own parser,
    // so that every option it knows is a setting too.
    Options probe = options;
    std::string problem;
    bool unknown = false;
    const bool flag = parse_arguments({option}, probe, problem, &unknown);
    if (unknown) {
      warnings.push_back(
          at_line(file_name, s.line, fill(tr("no setting \"%s\", passed by"), {s.key})));
      continue;
    }
    std::vector<std::string> args;
    if (flag && one_of(YES, s.value)) {
      args = {option};
    } else if (flag && one_of(NO, s.value)) {
      continue;
    } else if (flag) {
      error =
          at_line(file_name, s.line, fill(tr("%s takes yes or no (got \"%s\")"), {s.key, s.value}));
      return false;
    } else {
      args = {option + "=" + expanded(s.value)};
    }
    if (!parse_arguments(args, options, problem)) {
      error = at_line(file_name, s.line, problem);
      return false;
    }
  }
  return true;
}

}  // namespace start
