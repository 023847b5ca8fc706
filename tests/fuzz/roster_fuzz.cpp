// Fuzzes the class list (--roster) and the names a pupil types or picks: the
// whole input as a class list, its bytes as keys typed on the name screen,
// and as letters looked for in the list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/pupil_name.h"
#include "text/cp866.h"

namespace {

bool spaced_at_an_end(std::string_view s) {
  return !s.empty() &&
         (s.front() == ' ' || s.back() == ' ' || s.front() == '\t' || s.back() == '\t');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<shell::RosterEntry> roster;
  std::string error;
  if (shell::parse_roster(input, "c.txt", roster, error)) {
    if (roster.empty() || roster.size() > shell::ROSTER_MAX_NAMES) __builtin_trap();
    for (const shell::RosterEntry& e : roster) {
      // What the results get is UTF-8, the screen's text is the same name.
      if (e.utf8.empty() || !cp866::valid_utf8(e.utf8) || spaced_at_an_end(e.utf8))
        __builtin_trap();
      if (cp866::to_utf8(e.cp866) != e.utf8) __builtin_trap();
      if (e.cp866.size() > shell::NAME_MAX_CHARACTERS) __builtin_trap();
      for (char c : e.cp866)
        if (static_cast<std::uint8_t>(c) < 0x20 || c == '\x7F') __builtin_trap();
      // A name's own beginning finds it or an earlier one.
      const auto found = shell::roster_match(roster, e.cp866);
      if (!found || roster[*found].cp866.size() < e.cp866.size()) __builtin_trap();
    }
  } else if (error.empty() || !roster.empty()) {
    __builtin_trap();
  }

  // The same bytes as keys on the name screen: only a name's characters
  // are taken, at most NAME_MAX_CHARACTERS of them.
  std::string typed;
  for (char c : input)
    if (shell::name_character(c) && typed.size() < shell::NAME_MAX_CHARACTERS) typed.push_back(c);
  const std::string pupil = shell::pupil_of_typed(typed);
  if (!cp866::valid_utf8(pupil) || spaced_at_an_end(pupil) || pupil.find("  ") != std::string::npos)
    __builtin_trap();
  std::string back;
  if (!cp866::from_utf8(pupil, back) || back.size() > typed.size()) __builtin_trap();
  for (char c : back)
    if (!shell::name_character(c) || c == '\t') __builtin_trap();
  if (!roster.empty()) (void)shell::roster_match(roster, input.substr(0, 40));
  return 0;
}
