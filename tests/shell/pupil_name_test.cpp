/*
 * Checks how names of pupils are taken in, from the single characters allowed to a whole class
 * list. The functions for typed input work on cp866 bytes, so cp866_of turns the readable UTF-8
 * literals into them, while pupil_of_typed gives UTF-8 back. Lists go through parse_roster, which
 * fills both encodings of an entry or gives an error with the file's name, and the entries it
 * makes are what roster_match then searches.
 */
#include "shell/pupil_name.h"

#include <gtest/gtest.h>

#include "text/cp866.h"

namespace shell {
namespace {

// A literal with no cp866 form marks the running test as failed but does not stop it, so callers
// still get a string back.
std::string cp866_of(std::string_view utf8) {
  std::string out;
  EXPECT_TRUE(cp866::from_utf8(utf8, out)) << utf8;
  return out;
}

TEST(PupilName, TheCharactersOfAName) {
  for (std::string_view ok : {"А", "я", "Ё", "ё", "Z", "z", " ", "-", "'", "П", "п", "р", "Я"})
    EXPECT_TRUE(name_character(cp866_of(ok)[0])) << ok;
  // Digits, signs, box drawing and the Ukrainian letters beside ё are no part of a name.
  for (std::string_view bad : {"1", "!", ".", "_", "№", "Є", "╬", "\x7F", "\t"})
    EXPECT_FALSE(name_character(cp866_of(bad)[0])) << bad;
}

TEST(PupilName, TheTypedNameAsTheResultsTakeIt) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Маша Иванова", "Маша Иванова"},
      {"  маша   иванова  ", "маша иванова"},
      {"Д'Артаньян-Ёлкин", "Д'Артаньян-Ёлкин"},
      {"   ", ""},
      {"", ""},
      {"Kate O'Brien ", "Kate O'Brien"},
  };
  for (const auto& [typed, pupil] : cases) EXPECT_EQ(pupil_of_typed(cp866_of(typed)), pupil);
}

// The text mixes a byte order mark, both kinds of line end, a blank line, outer spaces and a last
// line without an end. The longest name has 30 characters (19 + 1 + 10) but 59 bytes in UTF-8, so
// it passes only because the limit of 32 counts characters.
TEST(PupilName, AClassListAsTeachersWriteIt) {
  std::vector<RosterEntry> roster;
  std::string error;
  ASSERT_TRUE(
      parse_roster("\xEF\xBB\xBFИванова Маша\r\n\r\n  Петров  Петя \nИванова Маша\n"
                   "Константинопольская Александра",
                   "7a.txt", roster, error))
      << error;
  ASSERT_EQ(roster.size(), 4u);
  EXPECT_EQ(roster[0].utf8, "Иванова Маша");
  EXPECT_EQ(roster[0].cp866, cp866_of("Иванова Маша"));
  EXPECT_EQ(roster[1].utf8, "Петров  Петя");  // as written inside the line
  EXPECT_EQ(roster[2].utf8, "Иванова Маша");  // two of one name stay two
  EXPECT_EQ(roster[3].utf8, "Константинопольская Александра");
}

TEST(PupilName, BadClassLists) {
  const std::pair<std::string, std::string> cases[] = {
      {"Иванова Маша\n\xD0\n",
       "7a.txt:2: a character that is not UTF-8 or that the program "
       "cannot show"},
      {"Иванова Маша\nOK\nSmith 😀\n",
       "7a.txt:3: a character that is not UTF-8 or that the "
       "program cannot show"},
      {"Иванова\tМаша\n", "7a.txt:1: a control character"},
      {"\n\nАлександра Константинопольская-Ёлкина\n",
       "7a.txt:3: a name of more than 32 characters"},
      {"", "7a.txt: no names in it"},
      {"\xEF\xBB\xBF\r\n  \n", "7a.txt: no names in it"},
  };
  // Some texts begin with a good name, so the empty roster at the end shows that a failed parse
  // hands over no partial list.
  for (const auto& [text, message] : cases) {
    std::vector<RosterEntry> roster;
    std::string error;
    EXPECT_FALSE(parse_roster(text, "7a.txt", roster, error)) << text;
    EXPECT_EQ(error, message);
    EXPECT_TRUE(roster.empty());
  }
  std::string many;
  // The <= makes one name more than the maximum, so the error falls on the line just past it.
  for (std::size_t i = 0; i <= ROSTER_MAX_NAMES; ++i) many += "Ученик\n";
  std::vector<RosterEntry> roster;
  std::string error;
  EXPECT_FALSE(parse_roster(many, "big.txt", roster, error));
  EXPECT_EQ(error, "big.txt:" + std::to_string(ROSTER_MAX_NAMES + 1) + ": more than 200 names");
}

TEST(PupilName, TypedLettersFindTheFirstNameBeginningWithThem) {
  std::vector<RosterEntry> roster;
  std::string error;
  ASSERT_TRUE(parse_roster("Иванова Маша\nЕгоров Коля\nЁлкина Таня\nIvanov Ivan\nИванов Петя\n",
                           "c.txt", roster, error));
  // The index expected is that of the first match in list order: "и" gives 0 although entry 4 fits
  // too. Case is ignored, and ё equals е both ways, so "ел" finds Ёлкина and "Ёг" finds Егоров. An
  // empty prefix fits the first entry, and one that runs on past the name fits nothing.
  const std::pair<std::string_view, std::optional<std::size_t>> cases[] = {
      {"и", 0},    {"ИВАНОВ", 0}, {"иванов п", 4},     {"е", 1},
      {"ёл", 2},   {"ел", 2},     {"Ёг", 1},           {"i", 3},
      {"IVAN", 3}, {"", 0},       {"ж", std::nullopt}, {"иванова маша!", std::nullopt},
  };
  for (const auto& [prefix, found] : cases)
    EXPECT_EQ(roster_match(roster, cp866_of(prefix)), found) << prefix;
}

}  // namespace
}  // namespace shell
