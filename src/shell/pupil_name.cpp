/*
 * Cleans a typed pupil name, reads a class list from UTF-8 text and finds the first listed name
 * that begins with what has been typed. Names are checked and compared in CP866, where a character
 * is one byte, so sizes count characters and indexes step by letter. parse_roster stores both
 * forms of a name, and roster_match works on the CP866 one.
 */
#include "shell/pupil_name.h"

#include <cstdint>

#include "text/cp866.h"
#include "text/messages.h"

namespace shell {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::uint8_t byte_of(char c) { return static_cast<std::uint8_t>(c); }

// Lower case, and ё as е: how a pupil looking for a name compares letters.
std::uint8_t folded(char c) {
  const std::uint8_t b = byte_of(c);
  if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b - 'A' + 'a');
  // CP866 splits the small letters into two ranges, hence two distances: А 0x80 becomes 0xA0,
  // while Р 0x90 becomes 0xE0.
  if (b >= 0x80 && b <= 0x8F) return static_cast<std::uint8_t>(b + 0x20);  // А..П
  if (b >= 0x90 && b <= 0x9F) return static_cast<std::uint8_t>(b + 0x50);  // Р..Я
  if (b == 0xF0 || b == 0xF1) return 0xA5;                                 // Ё ё
  return b;
}

std::string_view without_spaces_around(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool name_character(char cp866) {
  const std::uint8_t b = byte_of(cp866);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0x80 && b <= 0xAF) ||
         (b >= 0xE0 && b <= 0xF1) || b == ' ' || b == '-' || b == '\'';
}

std::string pupil_of_typed(std::string_view cp866_text) {
  std::string collapsed;
  // Only runs of spaces inside the name shrink, so "Anna   Maria" keeps one space; the empty()
  // test guards back().
  for (char c : without_spaces_around(cp866_text))
    if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed.push_back(c);
  return cp866::to_utf8(collapsed);
}

bool parse_roster(std::string_view text, std::string_view file_name,
                  std::vector<RosterEntry>& roster, std::string& error) {
  roster.clear();
  if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
  // Clears the names read so far, so a failed parse leaves no partial list behind.
  const auto fail = [&](int line, const std::string& what) {
    error = std::string(file_name) + ":" + std::to_string(line) + ": " + what;
    roster.clear();
    return false;
  };
  int number = 0;
  while (!text.empty()) {
    // Counted before blank lines are skipped, so the number in a message matches the line in the
    // file.
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline has end at npos and takes all the remaining text, which ends
    // the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = without_spaces_around(line);
    if (line.empty()) continue;
    RosterEntry entry{std::string(line), {}};
    if (!cp866::from_utf8(line, entry.cp866))
      return fail(number,
                  text::tr("a character that is not UTF-8 or that the program cannot show"));
    // Tabs around the name are already trimmed, but one inside it (0x09) is refused here.
    for (char c : entry.cp866)
      if (byte_of(c) < 0x20 || byte_of(c) == 0x7F)
        return fail(number, text::tr("a control character"));
    if (entry.cp866.size() > NAME_MAX_CHARACTERS)
      return fail(number, text::fill(text::tr("a name of more than %s characters"),
                                     {std::to_string(NAME_MAX_CHARACTERS)}));
    // Tested before adding, so a list of exactly ROSTER_MAX_NAMES passes and the next name fails.
    if (roster.size() == ROSTER_MAX_NAMES)
      return fail(number,
                  text::fill(text::tr("more than %s names"), {std::to_string(ROSTER_MAX_NAMES)}));
    roster.push_back(std::move(entry));
  }
  if (roster.empty()) {
    error = std::string(file_name) + ": " + text::tr("no names in it");
    return false;
  }
  return true;
}

// The earliest match in list order wins, and an empty prefix matches the first entry. Both sides
// are folded, so "семен" finds "Семёнов".
std::optional<std::size_t> roster_match(const std::vector<RosterEntry>& roster,
                                        std::string_view prefix) {
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const std::string& name = roster[i].cp866;
    // Also keeps name[k] below within the name.
    if (name.size() < prefix.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < prefix.size() && same; ++k)
      same = folded(name[k]) == folded(prefix[k]);
    if (same) return i;
  }
  return std::nullopt;
}

}  // namespace shell
