// What a pupil's name may be, typed on the start screen or picked from the
// class list (--roster), and how it goes into the results.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The most characters a name may have, typed or in the class list.
constexpr std::size_t NAME_MAX_CHARACTERS = 32;
// The most pupils a class list holds.
constexpr std::size_t ROSTER_MAX_NAMES = 200;

// Whether a typed CP866 byte may be part of a name: Cyrillic and Latin
// letters of both cases, Ё and ё, space, hyphen and apostrophe.
bool name_character(char cp866);

// The typed name (CP866) as the results take it: UTF-8, without spaces at
// either end, each run of spaces made one.
std::string pupil_of_typed(std::string_view cp866);

struct RosterEntry {
  std::string utf8;   // the line as written, for the results
  std::string cp866;  // the same, for the screen
};

// Reads a class list: UTF-8, one pupil a line, a byte-order mark and blank
// lines ignored, spaces at either end of a line left out. False with a
// message naming the line ("class.txt:3: ...") for anything else.
bool parse_roster(std::string_view utf8, std::string_view file_name,
                  std::vector<RosterEntry>& roster, std::string& error);

// The first entry whose name begins with prefix (CP866), with case and ё/е
// not told apart.
std::optional<std::size_t> roster_match(const std::vector<RosterEntry>& roster,
                                        std::string_view prefix);

}  // namespace shell
