// The journal of a whole program run headless: asked for with --journal, one
// line per result of the trace; an unwritable one changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_algo.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AlgoRun;
using testing_support::run_algo;
using testing_support::RunOptions;

// Часть 3 left after one answer, then Часть 1 left at once; the menu's Esc.
constexpr const char* SCRIPT =
    "Down Down Enter wait 5 \"8\" idle Esc wait 5 Up Up Enter wait 5 Esc wait 5 Esc";

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(JournalRun, OneLinePerResultOnlyWhenAskedWithThePupilNamed) {
  const fs::path journal = fs::path(SHELL_TEST_TMP) / "journal_run" / "class" / "journal.csv";
  fs::remove_all(journal.parent_path().parent_path());
  RunOptions options;
  options.extra_args = {"--journal", journal.string(), "--pupil", "Петя; 7Б"};
  const AlgoRun run = run_algo(SCRIPT, options);
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.events("result").size(), 2u);
  const std::string text = read_all(journal);
  std::istringstream lines(text);
  std::string header, first, second, more;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, more));
  EXPECT_TRUE(
      header.starts_with("\xEF\xBB\xBF"
                         "Дата;Время;Ученик;Компьютер;"))
      << header;
  EXPECT_TRUE(first.starts_with("2000-01-01;12:00:")) << first;
  EXPECT_NE(first.find(";\"Петя; 7Б\";"), std::string::npos) << first;
  EXPECT_NE(first.find(";Алгоритмы. Часть 3;1;0;;1;0;0;"), std::string::npos) << first;
  EXPECT_TRUE(first.ends_with(";прервано\r")) << first;
  EXPECT_NE(second.find(";Алгоритмы. Часть 1;1;0;;0;0;0;0;прервано\r"), std::string::npos)
      << second;

  // Headless, no journal unless asked: the run's folder holds none.
  const AlgoRun plain = run_algo(SCRIPT);
  for (const auto& entry : fs::recursive_directory_iterator(plain.dir))
    EXPECT_NE(entry.path().extension(), ".csv") << entry.path();
}

TEST(JournalRun, AJournalThatCannotBeWrittenIsSaidOnceAndTheExitCodeStaysTheLessons) {
  for (const char* journal : {"/dev/full", "algo.res/journal.csv"}) {
    RunOptions options;
    options.extra_args = {"--journal", journal};
    const AlgoRun run = run_algo(SCRIPT, options);
    EXPECT_EQ(run.exit_code, 0) << journal;
    EXPECT_EQ(run.events("result").size(), 2u) << journal;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(std::string("cannot write the journal \"") + journal), std::string::npos)
        << run.err;
  }
  // A lesson that runs out of script ends as without a journal.
  RunOptions options;
  options.extra_args = {"--journal", "/dev/full"};
  options.linger = 10;
  EXPECT_EQ(run_algo("Enter wait 5", options).exit_code, 124);
}

}  // namespace
