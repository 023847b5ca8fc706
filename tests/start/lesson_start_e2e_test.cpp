// The built program reading what a school gives it at the start: the
// settings files of the computer and of the account, a class list, and the
// locale that chooses the language of its messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Ended;
using testing_support::read_all;
using testing_support::run_program;

// Makes the missing parent folders first, since a stream would not create them. Binary mode keeps
// line ends and odd bytes as given.
void write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The path is made absolute because it goes into settings and environment variables read by a
// program started in that very folder, where a relative path would lead elsewhere.
fs::path fresh_dir(const std::string& name) {
  return testing_support::fresh_folder(fs::absolute(fs::path(START_TEST_TMP) / name));
}

// The computer's settings in dir/etc/algo, the account's in dir/home/algo.
std::function<void()> with_settings(const fs::path& dir) {
  // The folder is captured by value, as the returned function is run after this call has ended.
  return [dir] {
    ::setenv("XDG_CONFIG_DIRS", (dir / "etc").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "home").c_str(), 1);
  };
}

// Three runs with the same keys, each taking away or overriding one source of settings. The order
// of strength is the command line, then the account's file, then the room's.
TEST(LessonStart, TheRoomsSettingsTheAccountsAndTheCommandLineEachWin) {
  const fs::path dir = fresh_dir("settings");
  write(dir / "7a.txt", "Иванова Маша\nИванов Петя\n");
  // The account's file below sets nothing but the journal, so the list and the question for a name
  // must still come from here: the files are merged key by key, and one does not replace the other
  // whole.
  write(dir / "etc/algo/settings.ini",
        "# set once for the room\nask-name = yes\nroster = " + (dir / "7a.txt").string() +
            "\njournal = " + (dir / "room.csv").string() + "\n");
  write(dir / "home/algo/settings.ini", "journal = " + (dir / "mine.csv").string() + "\n");
  // The second name of the list, then Часть 1 left at once: one result.
  write(dir / "pick.keys", "wait 5 Down Enter wait 5 Enter wait 5 Esc wait 5 Esc\n");
  const std::vector<std::string> run{"--headless", "--keys", "pick.keys", "--linger", "0"};

  // Both files name a journal. The result must land in mine.csv, and room.csv must not even be
  // created.
  Ended ended = run_program(dir, run, with_settings(dir));
  ASSERT_EQ(ended.code, 0) << ended.err;
  EXPECT_FALSE(fs::exists(dir / "room.csv"));
  EXPECT_NE(read_all(dir / "mine.csv").find(";Иванов Петя;"), std::string::npos);

  // The settings stay in place, so given.csv can win only by the command line being stronger than
  // both files.
  std::vector<std::string> with_journal = run;
  with_journal.insert(with_journal.end(), {"--journal", "given.csv"});
  ended = run_program(dir, with_journal, with_settings(dir));
  ASSERT_EQ(ended.code, 0) << ended.err;
  EXPECT_NE(read_all(dir / "given.csv").find(";Иванов Петя;"), std::string::npos);

  // Without the files the same keys find no list and no name screen.
  fs::remove_all(dir / "etc");
  fs::remove_all(dir / "home");
  // The variables still point into the test's folder, now at nothing, so settings of the person
  // running the test cannot slip in.
  ended = run_program(dir, with_journal, with_settings(dir));
  ASSERT_EQ(ended.code, 0) << ended.err;
  // The second run left one line with this name in given.csv. The first and the last place found
  // are the same when the name stands there once, so the third run has added no other.
  EXPECT_EQ(read_all(dir / "given.csv").find(";Иванов Петя;"),
            read_all(dir / "given.csv").rfind(";Иванов Петя;"));
}

TEST(LessonStart, BadClassListsAndSettingsFiles) {
  // One way to spoil the start: prepare lays out the folder, args go after the common ones, and
  // message is the whole of the error output, with HOME and ETC standing for folders not known
  // until the case runs.
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> prepare;
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // The codes fall into two groups: 66 when a file cannot be opened or is not a regular one, 64
  // when it could be read but its contents or size are refused.
  const std::vector<Case> cases = {
      {"no class list",
       [](const fs::path&) {},
       {"--roster", "7a.txt"},
       66,
       "algo: cannot read the class list \"7a.txt\": No such file or directory\n"},
      {"a folder",
       [](const fs::path& d) { fs::create_directory(d / "7a.txt"); },
       {"--roster", "7a.txt"},
       66,
       "algo: cannot read the class list \"7a.txt\": not a regular file\n"},
      {"not UTF-8",
       [](const fs::path& d) { write(d / "7a.txt", "Иванова Маша\nПетя \xC0\n"); },
       {"--roster", "7a.txt"},
       64,
       "algo: a bad class list: 7a.txt:2: a character that is not UTF-8 or that the program "
       "cannot show\n"},
      {"empty",
       [](const fs::path& d) { write(d / "7a.txt", "\n\n"); },
       {"--roster", "7a.txt"},
       64,
       "algo: a bad class list: 7a.txt: no names in it\n"},
      {"too big",
       [](const fs::path& d) { write(d / "7a.txt", std::string(65 * 1024, 'a')); },
       {"--roster", "7a.txt"},
       64,
       "algo: the class list \"7a.txt\" is larger than 64 KB\n"},
      {"bad setting",
       [](const fs::path& d) { write(d / "home/algo/settings.ini", "journal = j.csv\npart 3\n"); },
       {},
       64,
       "algo: HOME/algo/settings.ini:2: want \"key = value\"\n"},
      {"unreadable settings",
       [](const fs::path& d) { fs::create_directories(d / "etc/algo/settings.ini"); },
       {},
       66,
       "algo: cannot read the settings file \"ETC/algo/settings.ini\": not a regular file\n"},
      // Refused at once, neither waited on nor read for ever.
      {"settings that are a FIFO",
       [](const fs::path& d) {
         // mkfifo makes no parent folders, so they have to be there first.
         fs::create_directories(d / "home/algo");
         ::mkfifo((d / "home/algo/settings.ini").c_str(), 0600);
       },
       {},
       66,
       "algo: cannot read the settings file \"HOME/algo/settings.ini\": not a regular file\n"},
      {"settings that are /dev/zero",
       [](const fs::path& d) {
         fs::create_directories(d / "etc/algo");
         // The link is followed before the kind of file is judged: its target is a device, so it
         // is refused like one.
         fs::create_symlink("/dev/zero", d / "etc/algo/settings.ini");
       },
       {},
       66,
       "algo: cannot read the settings file \"ETC/algo/settings.ini\": not a regular file\n"},
      // A link loop was taken for no file, and the room's settings passed by unsaid.
      {"settings that are a link loop",
       [](const fs::path& d) {
         fs::create_directories(d / "etc/algo");
         // Each link names the other, relative to the folder they share, so following either never
         // arrives at a file. A link may be made before its target exists, which lets the pair be
         // built in any order.
         fs::create_symlink("loop.ini", d / "etc/algo/settings.ini");
         fs::create_symlink("settings.ini", d / "etc/algo/loop.ini");
       },
       {},
       66,
       "algo: cannot read the settings file \"ETC/algo/settings.ini\": Too many levels of "
       "symbolic links\n"},
      {"a class list that is a FIFO",
       [](const fs::path& d) { ::mkfifo((d / "7a.txt").c_str(), 0600); },
       {"--roster", "7a.txt"},
       66,
       "algo: cannot read the class list \"7a.txt\": not a regular file\n"},
  };
  for (const Case& c : cases) {
    // The cases share one folder name and so rely on getting it back empty: the folder 7a.txt of
    // one case would stand in the way of the file 7a.txt written by the next.
    const fs::path dir = fresh_dir("bad");
    c.prepare(dir);
    std::vector<std::string> args{"--headless", "--linger", "0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ended ended = run_program(dir, args, with_settings(dir));
    EXPECT_EQ(ended.code, c.code) << c.what;
    std::string message = c.message;
    // Puts the real folders in place of the marks, so "HOME/algo/settings.ini:2" becomes the path
    // below this case's home folder. Messages without a mark stay as they are.
    for (const auto& [mark, folder] : {std::pair{"HOME", "home"}, std::pair{"ETC", "etc"}})
      if (const auto at = message.find(mark); at != std::string::npos)
        message.replace(at, std::string_view(mark).size(), (dir / folder).string());
    EXPECT_EQ(ended.err, message) << c.what;
  }
}

TEST(LessonStart, MessagesFollowTheLocale) {
  // Without the Russian catalogue beside the program its messages stay English and the Russian
  // rows could not pass, so the test is skipped.
  if (!fs::exists(fs::path(ALGO_BINARY).parent_path() / "locale/ru/LC_MESSAGES/algo.mo"))
    GTEST_SKIP() << "no translations in the build (msgfmt missing)";
  struct Case {
    const char *lc_all, *lang;
    std::string unknown, help_start;
  };
  // LC_ALL beats LANG in both directions: Russian over English in the second row, C over Russian
  // in the third. For German the English text is expected, though the program's own name stays
  // Russian.
  const Case cases[] = {
      {nullptr, "ru_RU.UTF-8",
       "algo: неизвестный параметр «--frobnicate»\nПараметры программы: «algo --help».\n",
       "Алгоритмы 1.0.0: упражнения об алгоритмах для школьников."},
      {"ru_RU.UTF-8", "en_US.UTF-8",
       "algo: неизвестный параметр «--frobnicate»\nПараметры программы: «algo --help».\n",
       "Алгоритмы 1.0.0: упражнения об алгоритмах для школьников."},
      {"C", "ru_RU.UTF-8",
       "algo: unknown option \"--frobnicate\"\nTry \"algo --help\" for the options.\n",
       "Алгоритмы 1.0.0: exercises about algorithms for schoolchildren."},
      {nullptr, "de_DE.UTF-8",
       "algo: unknown option \"--frobnicate\"\nTry \"algo --help\" for the options.\n",
       "Алгоритмы 1.0.0: exercises about algorithms for schoolchildren."},
  };
  for (const Case& c : cases) {
    // LC_MESSAGES ranks between LC_ALL and LANG, so a value inherited from the tester's shell
    // would hide the LANG under test. A null lc_all has to unset the variable for the same reason.
    const auto locale = [&] {
      if (c.lc_all)
        ::setenv("LC_ALL", c.lc_all, 1);
      else
        ::unsetenv("LC_ALL");
      ::setenv("LANG", c.lang, 1);
      ::unsetenv("LC_MESSAGES");
    };
    const fs::path dir = fresh_dir("locale");
    const Ended bad = run_program(dir, {"--frobnicate"}, locale);
    EXPECT_EQ(bad.code, 64);
    EXPECT_EQ(bad.err, c.unknown) << c.lang;
    const Ended help = run_program(dir, {"--help"}, locale);
    EXPECT_EQ(help.code, 0);
    // Just the first line is compared, so the list of options may grow without touching this test.
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), c.help_start) << c.lang;
  }
}

}  // namespace
