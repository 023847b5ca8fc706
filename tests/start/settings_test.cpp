/*
 * Feeds settings text and locale names to the code under test and checks the options, warnings and
 * exact messages that come out. A helper chains the two steps, text to a list of settings and then
 * that list onto Options, so a case needs only a string and no file. Options are not reset between
 * calls, and the test of precedence relies on that. The last two tests are apart from this path:
 * one covers the choice of language, the other the filling of message templates.
 */
#include "start/settings.h"

#include <gtest/gtest.h>

#include "platform/system/system.h"
#include "text/messages.h"

namespace start {
namespace {

// The && stops at the first failure, so text that does not parse changes no option, and error
// holds the message of the step that failed. options is updated in place: a second call layers on
// the first.
bool apply(std::string_view text, Options& options, std::string& error,
           std::vector<std::string>* warnings = nullptr) {
  std::vector<Setting> settings;
  std::vector<std::string> said;
  const bool ok = parse_settings(text, "settings.ini", settings, error) &&
                  apply_settings(settings, "settings.ini", options, error, said);
  // The caller's list is replaced, not added to, on failure too; after a parse failure it is
  // empty, because apply_settings never ran.
  if (warnings) *warnings = said;
  return ok;
}

TEST(Settings, KeysAreTheLongOptions) {
  Options o;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(
      apply("\xEF\xBB\xBF# the room's lessons\r\n"
            "journal = /srv/class/journal.csv\r\n"
            "\n"
            "  ask-name=yes  \n"
            "roster = /srv/class/7a.txt\n"
            "class = http://192.168.1.20:8080/?class=ABC234\n"
            "pupil = Маша = Иванова\n"
            "colour = blue\n",
            o, error, &warnings))
      << error;
  EXPECT_EQ(o.journal, "/srv/class/journal.csv");
  EXPECT_TRUE(o.ask_name);
  EXPECT_EQ(o.roster, "/srv/class/7a.txt");
  EXPECT_EQ(o.class_address, "http://192.168.1.20:8080/?class=ABC234");
  EXPECT_EQ(o.pupil, "Маша = Иванова");  // the first "=" parts key and value
  // An option this program does not know (yet) is passed by, not fatal.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "settings.ini:8: no setting \"colour\", passed by");
}

TEST(Settings, FlagsTakeYesOrNo) {
  for (std::string_view yes : {"yes", "true", "on", "1"}) {
    Options o;
    std::string error;
    EXPECT_TRUE(apply("ask-name = " + std::string(yes), o, error)) << error;
    EXPECT_TRUE(o.ask_name) << yes;
  }
  // On new Options this shows that the word is accepted and the flag ends off; that a "no" undoes
  // an earlier "yes" is the next test's matter.
  for (std::string_view no : {"no", "false", "off", "0"}) {
    Options o;
    std::string error;
    EXPECT_TRUE(apply("ask-name = " + std::string(no), o, error)) << error;
    EXPECT_FALSE(o.ask_name) << no;
  }
}

TEST(Settings, LaterWinsSoTheCommandLineWinsOverTheFiles) {
  // One Options goes through three layers. The second text does not name part, so the 2 of the
  // first stays until the arguments make it 5.
  Options o;
  std::string error;
  ASSERT_TRUE(apply("journal = /etc-wide.csv\npart = 2\nask-name = yes\nheadless = on", o, error));
  // The account's file: a flag's "no" undoes the room's "yes".
  ASSERT_TRUE(
      apply("journal = ~/mine.csv\nask-name = no\nheadless = off\nheadless = on", o, error));
  ASSERT_TRUE(parse_arguments({"--part", "5"}, o, error));
  EXPECT_EQ(o.journal, platform::system::home_folder() + "/mine.csv");
  EXPECT_EQ(o.part, 5);
  EXPECT_FALSE(o.ask_name);
  EXPECT_TRUE(o.headless);  // the later of one file's two
}

// Files as editors and copies leave them: every line is read, and nothing
// but the setting's own text reaches the options.
TEST(Settings, LineEndsAndMarksOfOtherEditors) {
  // An empty journal or roster means that the text does not set it and the option must end empty.
  struct Case {
    std::string_view text, journal, roster;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the full length of a literal with a NUL inside; made from a plain char
  // pointer, the view would end at the NUL and lose the journal line. That case also shows that a
  // comment may hold bytes that are not UTF-8, which are refused in a value.
  const Case cases[] = {
      // An old Mac's CR alone, after a comment that would take in the rest.
      {"# room 12\rjournal = /srv/j.csv\rroster = /srv/7a.txt\r", "/srv/j.csv", "/srv/7a.txt"},
      {"journal = /srv/j.csv\r\n\r\nroster = /srv/7a.txt", "/srv/j.csv", "/srv/7a.txt"},
      // Two files joined, the second with its own byte-order mark.
      {"\xEF\xBB\xBFjournal = /srv/j.csv\n\xEF\xBB\xBFroster = /srv/7a.txt\n", "/srv/j.csv",
       "/srv/7a.txt"},
      {"# \xCA\xEB\xE0\xF1\xF1 (cp1251) \0\njournal = /srv/j.csv\n"sv, "/srv/j.csv", ""},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_TRUE(apply(c.text, o, error, &warnings)) << error;
    EXPECT_EQ(o.journal, c.journal) << c.text;
    EXPECT_EQ(o.roster, c.roster) << c.text;
    // No warning means that the keys were recognised, with no mark or line end stuck to them.
    EXPECT_TRUE(warnings.empty()) << c.text;
  }
}

TEST(Settings, BadFilesNameTheLine) {
  using namespace std::string_view_literals;
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"journal = a.csv\nask-name\n", "settings.ini:2: want \"key = value\""},
      {"= yes\n", "settings.ini:1: want \"key = value\""},
      {"ask name = yes\n", "settings.ini:1: want \"key = value\""},
      {"ask-name = please\n", "settings.ini:1: ask-name takes yes or no (got \"please\")"},
      {"# fine\npart = 9\n",
       "settings.ini:2: --part needs an exercise number from 1 to 6 (got \"9\")"},
      {"journal =\n", "settings.ini:1: --journal needs a file name"},
      // A NUL would cut the file name short; any control byte is refused.
      {"ask-name = yes\njournal = /srv/j.csv\0.txt\n"sv, "settings.ini:2: a control character"},
      {"pupil = Маша\x1B[2JИванова\n", "settings.ini:1: a control character"},
      {"roster = \xC0\xAF" "etc\xC0\xAFpasswd\n", "settings.ini:1: bytes that are not UTF-8"},
      {"pupil = \xCC\xE0\xF8\xE0\n", "settings.ini:1: bytes that are not UTF-8"},
  };
  for (const auto& [text, message] : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(apply(text, o, error)) << text;
    EXPECT_EQ(error, message);
  }
}

TEST(Messages, TheLanguageFollowsTheFirstLocaleVariableSet) {
  // Null is an unset variable and "" counts as one: in the fourth case both are passed over and
  // lang decides. A set "C" does decide, so the Russian values after it are not looked at.
  struct Case {
    const char *lc_all, *lc_messages, *lang;
    bool russian;
  };
  const Case cases[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", true},
      {nullptr, "ru_UA.UTF-8", "en_GB.UTF-8", true},
      {"C", "ru_RU.UTF-8", "ru_RU.UTF-8", false},
      {"", "", "ru_RU.KOI8-R", true},
      {"en_US.UTF-8", nullptr, "ru_RU.UTF-8", false},
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "rue_SK", false},  // Rusyn
      {nullptr, nullptr, "ru", true},
      {nullptr, nullptr, "de_DE.UTF-8", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text::russian_locale(c.lc_all, c.lc_messages, c.lang), c.russian)
        << (c.lang ? c.lang : "-");
}

TEST(Messages, FillPutsTheArgumentsInOrder) {
  // A %s with no argument left stays as it is. The next line has the reverse: an argument with no
  // %s to take it is dropped, and a lone % is plain text.
  EXPECT_EQ(text::fill("%s: %s (%s)", {"a", "b"}), "a: b (%s)");
  EXPECT_EQ(text::fill("100%", {"x"}), "100%");
  EXPECT_EQ(text::fill("«%s»", {"Маша"}), "«Маша»");
}

}  // namespace
}  // namespace start
