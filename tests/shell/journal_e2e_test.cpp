// The journal of a whole program run headless: asked for with --journal, one
// line per result of the trace; an unwritable one changes nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "support/run_algo.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AlgoRun;
using testing_support::read_all;
using testing_support::run_algo;
using testing_support::RunOptions;

// Часть 3 left after one answer, then Часть 1 left at once; the menu's Esc.
constexpr const char* SCRIPT =
    "Down Down Enter wait 5 \"8\" idle Esc wait 5 Up Up Enter wait 5 Esc wait 5 Esc";

fs::path fresh_dir(const std::string& name) {
  return testing_support::fresh_folder(fs::path(SHELL_TEST_TMP) / "journal_faults" / name);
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

// Stop signals from outside while an exercise runs: its result is given
// («прервано», in the journal and the trace) before the run ends by the
// signal, as it ended before.
TEST(JournalRun, AStopSignalInsideAnExerciseLeavesItsInterruptedLine) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    const fs::path dir = fresh_dir("signal" + std::to_string(signal));
    std::ofstream(dir / "inside.keys") << "Enter\n";
    const int pid = testing_support::start_program(
        dir, {"--headless", "--keys", "inside.keys", "--linger", "1000000000", "--trace",
              "trace.jsonl", "--journal", "journal.csv", "--pupil", "Петя"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(pid, signal);
    const testing_support::Ended ended = testing_support::wait_program(pid, dir);
    EXPECT_EQ(ended.signal, signal) << ended.err;
    const std::string journal = read_all(dir / "journal.csv");
    EXPECT_NE(journal.find(";Петя;"), std::string::npos) << signal << ": " << journal;
    EXPECT_TRUE(journal.ends_with(";прервано\r\n")) << signal << ": " << journal;
    // The trace ends as when the exercise is left: its result, then "left".
    const std::string trace = read_all(dir / "trace.jsonl");
    const std::size_t result = trace.rfind("{\"ev\":\"result\"");
    ASSERT_NE(result, std::string::npos) << signal;
    const std::string tail = trace.substr(result);
    EXPECT_NE(tail.find("\"status\":\"interrupted\""), std::string::npos) << signal << ": " << tail;
    EXPECT_NE(tail.find("\n{\"ev\":\"left\""), std::string::npos) << signal << ": " << tail;
  }
}

// A file-size limit (ulimit -f) ends the run as a full disk does: said, exit
// 74, the trace in whole lines and the journal without half a line.
TEST(JournalRun, AFileSizeLimitIsAWriteThatFails) {
  const fs::path dir = fresh_dir("limit");
  {
    std::ofstream keys(dir / "long.keys");
    keys << "Down Down Enter wait 5 \"8\" wait 110 Esc wait 5\n";
    for (int i = 0; i < 3000; ++i) keys << "Down Up\n";
    keys << "Esc\n";
  }
  const testing_support::Ended ended =
      testing_support::run_program(dir,
                                   {"--headless", "--keys", "long.keys", "--linger", "0", "--trace",
                                    "trace.jsonl", "--journal", "journal.csv"},
                                   [] {
                                     const rlimit limit{200000, 200000};
                                     setrlimit(RLIMIT_FSIZE, &limit);
                                   });
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.code, 74) << ended.err;
  EXPECT_NE(ended.err.find("cannot write the trace file \"trace.jsonl\": File too large"),
            std::string::npos)
      << ended.err;
  const std::string trace = read_all(dir / "trace.jsonl");
  EXPECT_TRUE(!trace.empty() && trace.back() == '\n') << trace.substr(trace.size() - 100);
  const std::string journal = read_all(dir / "journal.csv");
  EXPECT_TRUE(journal.ends_with("\r\n")) << journal;
}

// A journal busy for longer than a moment, or one that cannot be written at
// all: the lesson goes on and ends as it would, the terminal is told once,
// and the menu says it once too, for a window without a terminal.
TEST(JournalRun, AJournalThatIsBusyOrCannotBeWrittenIsToldOnceAlsoOnTheScreen) {
  const std::string notice = "Журнал не записан";
  const fs::path dir = fresh_dir("busy");
  const fs::path held = dir / "held.csv";
  std::ofstream(held) << "";
  const int other = ::open(held.c_str(), O_RDWR);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  struct Case {
    std::string journal, said;
  } const cases[] = {
      {held.string(), "\" is busy (another program has held its lock"},
      {"algo.res/journal.csv", "cannot write the journal \"algo.res/journal.csv\""},
      {"ok/journal.csv", ""},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.extra_args = {"--journal", c.journal};
    const AlgoRun run = run_algo(SCRIPT, options);
    EXPECT_EQ(run.exit_code, 0) << c.journal;
    EXPECT_EQ(run.events("result").size(), 2u) << c.journal;
    const auto texts = run.texts();
    const auto shown = std::count(texts.begin(), texts.end(), notice);
    if (c.said.empty()) {
      EXPECT_EQ(run.err, "") << c.journal;
      EXPECT_EQ(shown, 0) << c.journal;
      continue;
    }
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(shown, 1) << c.journal;
  }
  ::close(other);
}

}  // namespace
