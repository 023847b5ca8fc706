/*
 * Checks how lesson results become lines of a CSV journal and how those lines reach the disk. The
 * first tests compare text alone, sending a fixed sample result and single fields through the
 * formatter. The next ones append lines to real files, finally from eight processes at once. The
 * rest drive the lesson service from keep_journal through begin_exercise and the stages to
 * end_exercise and stop_journal, then look at the file, the trace or the error output.
 */
#include "services/journal.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine.h"
#include "platform/append_file.h"
#include "platform/system/system.h"
#include "services/digits.h"
#include "support/files.h"
#include "text/cp866.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_all;

// The three leading bytes are the UTF-8 byte order mark, by which spreadsheets recognise the
// encoding. Thirteen column names follow, in the order of the fields in a journal line.
constexpr std::string_view HEADER =
    "\xEF\xBB\xBF"
    "Дата;Время;Ученик;Компьютер;Упражнение;Этап;Ошибки;Оценка;Верных ответов;Неверных "
    "ответов;Подсказок;Секунд;Итог\r\n";

fs::path fresh_folder(const std::string& name) {
  return testing_support::fresh_folder(fs::path(SERVICES_TEST_TMP) / "journal" / name);
}

// One result for all statuses, so that only the grade and the status differ. The caption is CP866,
// while the expected lines hold it in UTF-8. The one-digit parts of the time show the padding:
// {2027, 1, 9, 9, 5, 7} must come out as 2027-01-09;09:05:07.
services::Result sample(services::ResultStatus status = services::ResultStatus::GRADED) {
  services::Result r;
  r.part = "part2";
  r.caption = "Алгоритмы. Часть 2"_cp866;
  r.stage = 2;
  r.status = status;
  r.errors = 3;
  // Without a grade the number is 0, but the journal leaves the field empty: 2;3;;5 instead of
  // 2;3;3;5.
  r.grade = status == services::ResultStatus::GRADED ? 3 : 0;
  r.right = 5;
  r.wrong = 3;
  r.hints = 1;
  r.seconds = 95;
  r.when = {2027, 1, 9, 9, 5, 7};
  return r;
}

TEST(Journal, HeaderAndLinesAsSpreadsheetsReadThem) {
  EXPECT_EQ(services::journal_header(), HEADER);
  // In the last case each byte that is not valid UTF-8 becomes one U+FFFD, and the e after it
  // survives. That e is written \x65 because a hex escape swallows all hex digits that follow it.
  struct Case {
    services::ResultStatus status;
    std::string pupil, computer, line;
  } const cases[] = {
      {services::ResultStatus::GRADED, "Петя Иванов", "class-7",
       "2027-01-09;09:05:07;Петя Иванов;class-7;Алгоритмы. Часть 2;2;3;3;5;3;1;95;выполнено\r\n"},
      {services::ResultStatus::INTERRUPTED, "Аня", "pc",
       "2027-01-09;09:05:07;Аня;pc;Алгоритмы. Часть 2;2;3;;5;3;1;95;прервано\r\n"},
      {services::ResultStatus::SKIPPED, "Иванов; Петя \"Пётр\"", " pc ",
       "2027-01-09;09:05:07;\"Иванов; Петя \"\"Пётр\"\"\";\" pc \";Алгоритмы. Часть 2;2;3;;5;3;1;"
       "95;пропущено\r\n"},
      // An account's full name in Latin-1, a computer's in CP866: the
      // journal stays UTF-8.
      {services::ResultStatus::GRADED, "Ren\xE9\x65", "\x8F\xA5",
       "2027-01-09;09:05:07;Ren\uFFFD\x65;\uFFFD\uFFFD;Алгоритмы. Часть 2;2;3;3;5;3;1;95;"
       "выполнено\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(services::journal_line(sample(c.status), c.pupil, c.computer), c.line);
}

// Each field as a spreadsheet must read it back: whole (whichever of ";",
// "," or a tab it splits at) and as text (never a formula, number, date or
// truth value).
TEST(Journal, TextFieldsStayWholeAndStayText) {
  // Two rules meet here. A separator, a quote, a line break or a space at either end puts the
  // field in quotes, with inner quotes doubled. Text that could be read as a value gets an
  // apostrophe in front, inside the quotes if there are any. In ' 5 the apostrophe has moved the
  // space away from the edge, so no quotes are needed. Words match only whole, which leaves Ложкин
  // alone.
  struct Case {
    std::string text, field;
  } const cases[] = {
      {"Петя Иванов", "Петя Иванов"},
      {"Иванов; Петя", "\"Иванов; Петя\""},
      {"Иванов, Петя", "\"Иванов, Петя\""},
      {"Иванов\tПетя", "\"Иванов\tПетя\""},
      {"Петя \"Пётр\"", "\"Петя \"\"Пётр\"\"\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},
      {" pc ", "\" pc \""},
      {"=1+2", "'=1+2"},
      {"+7", "'+7"},
      {"-3", "'-3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1+2", "\"'\t=1+2\""},
      {"\rx", "\"'\rx\""},
      {"=a;b", "\"'=a;b\""},
      {"0123", "'0123"},
      {"1e5", "'1e5"},
      {"2027-01-01", "'2027-01-01"},
      {"12:30", "'12:30"},
      {" 5", "' 5"},
      {".5", "'.5"},
      {"TRUE", "'TRUE"},
      {"ложь", "'ложь"},
      // LibreOffice under a Russian locale reads these as truth values too.
      {"Ложь", "'Ложь"},
      {"Истина", "'Истина"},
      {"иСТИНА", "'иСТИНА"},
      {"True", "'True"},
      {"Ложкин", "Ложкин"},
      {"Правда", "Правда"},
      {"Аня 7Б", "Аня 7Б"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(services::csv_field(c.text), c.field) << c.text;
}

TEST(Journal, AppendsWholeLinesAfterTheHeaderOfANewFileAndEndsALineLeftOpen) {
  const fs::path dir = fresh_folder("append");
  const fs::path file = dir / "deep" / "er" / "journal.csv";  // folders made on the way
  ASSERT_EQ(platform::append_whole_line(file.string(), "one\r\n", "head\r\n"), 0);
  ASSERT_EQ(platform::append_whole_line(file.string(), "two\r\n", "head\r\n"), 0);
  EXPECT_EQ(read_all(file), "head\r\none\r\ntwo\r\n");

  // Edited by hand: the last line lost its end; an empty file gets the header.
  const fs::path edited = dir / "edited.csv";
  // The last line has no CR LF, so the append has to close it first; otherwise "three" would run
  // on behind "typed" and spoil both lines.
  std::ofstream(edited, std::ios::binary) << "head\r\nmine;typed";
  ASSERT_EQ(platform::append_whole_line(edited.string(), "three\r\n", "head\r\n"), 0);
  EXPECT_EQ(read_all(edited), "head\r\nmine;typed\r\nthree\r\n");
  const fs::path empty = dir / "empty.csv";
  std::ofstream(empty, std::ios::binary).flush();
  ASSERT_EQ(platform::append_whole_line(empty.string(), "four\r\n", "head\r\n"), 0);
  EXPECT_EQ(read_all(empty), "head\r\nfour\r\n");
}

// Eight programs writing one journal at once: every line whole, none lost,
// the header once at the top. Linux only (fork): under wine,
// scripts/windows_journal.py runs programs at once on one journal.
#if !defined(_WIN32)
TEST(Journal, EightProcessesOfFiveHundredResultsGiveFourThousandWholeLines) {
  constexpr int PROCESSES = 8, RESULTS = 500;
  const fs::path file = fresh_folder("processes") / "journal.csv";
  std::vector<pid_t> children;
  for (int p = 0; p < PROCESSES; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child reports failed appends by its exit code, since a failed expectation inside it
    // would not reach the parent. _exit skips the exit handlers and the stream buffers inherited
    // from the parent, which would otherwise run or be written again.
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < RESULTS; ++i) {
        // A name such as p3-17 occurs once in the whole run, so the set of names reveals a lost
        // line that a doubled one would hide from the count.
        const std::string pupil = "p" + std::to_string(p) + "-" + std::to_string(i);
        failed += platform::append_whole_line(file.string(),
                                              services::journal_line(sample(), pupil, "pc"),
                                              services::journal_header()) != 0;
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string text = read_all(file);
  ASSERT_TRUE(text.starts_with(HEADER));
  std::istringstream lines(text.substr(HEADER.size()));
  std::set<std::string> pupils;
  std::string line;
  int count = 0;
  // With an empty pupil the line starts 2027-01-09;09:05:07;;pc; and cutting 20 bytes leaves it
  // from the third semicolon on. getline drops the LF but keeps the CR, so the comparison below
  // puts back only the LF.
  const std::string expected_tail =
      services::journal_line(sample(), "", "pc").substr(std::string("2027-01-09;09:05:07;").size());
  while (std::getline(lines, line)) {
    ++count;
    // date;time;pupil;<the rest as written>
    const auto third = line.find(';', line.find(';', line.find(';') + 1) + 1);
    ASSERT_NE(third, std::string::npos) << line;
    // For the pupil p0-0 the semicolons stand at 10, 19 and 24: the backward search from 23 finds
    // 19, and the name is the 4 bytes from 20.
    const auto second = line.rfind(';', third - 1);
    pupils.insert(line.substr(second + 1, third - second - 1));
    EXPECT_EQ(line.substr(third) + "\n", expected_tail) << line;
  }
  EXPECT_EQ(count, PROCESSES * RESULTS);
  EXPECT_EQ(pupils.size(), static_cast<std::size_t>(PROCESSES * RESULTS));
}
#endif

// A journal that cannot be written is said once; the lesson goes on.
TEST(Journal, AJournalThatCannotBeWrittenIsSaidOnceAndTheLessonGoesOn) {
  const fs::path dir = fresh_folder("unwritable");
  std::ofstream(dir / "file") << "not a folder";
  // Two ways to fail: /dev/full opens but refuses writes for lack of space, and the second path
  // needs a folder where a regular file stands.
  for (const std::string& path :
       {std::string("/dev/full"), (dir / "file" / "journal.csv").string()}) {
    fresh_machine();
    services::keep_journal(path, "Аня", "pc");
    services::begin_exercise("part1", "Алгоритмы. Часть 1"_cp866);
    ::testing::internal::CaptureStderr();
    // Both runs fail to write their result. A single line break in the captured text shows that
    // the second failure stayed silent.
    for (int run = 0; run < 2; ++run) {
      services::stage_begins();
      std::string error;
      ASSERT_TRUE(tk::load_key_script("wait 1 Enter", error)) << error;
      services::grade_stage(0);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    services::end_exercise();
    services::stop_journal();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("algo: cannot write the journal \"" + path + "\""), std::string::npos)
        << said;
    EXPECT_EQ(trace_of("result").size(), 2u) << path;
  }
}

// A result given while another program holds the journal's lock: said once,
// the line kept and written with the next result once the lock is free.
TEST(Journal, ALineThatFindsTheJournalBusyGoesInWithTheNextResult) {
  const fs::path file = fresh_folder("busy") / "journal.csv";
  std::ofstream(file, std::ios::binary) << HEADER;
  namespace os = platform::system;
  // The second handle plays the other program; closing it further down frees the lock.
  const int other = os::open_file(file.string(), os::Open::append);
  ASSERT_EQ(os::lock_file(other, true), 0);
  fresh_machine();
  services::keep_journal(file.string(), "Аня", "pc");
  services::begin_exercise("part1", "Алгоритмы. Часть 1"_cp866);
  ::testing::internal::CaptureStderr();
  services::stage_begins();
  services::stage_begins();  // the first stage skipped: a result
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_all(file), HEADER);
  EXPECT_NE(said.find("the journal \"" + file.string() + "\" is busy"), std::string::npos) << said;
  EXPECT_TRUE(services::take_journal_notice());
  EXPECT_FALSE(services::take_journal_notice());  // shown once
  (void)os::close_file(other);
  // The answer gives the second stage something to count, so leaving the exercise makes a second
  // result. The kept line is written along with it, and ends_with checks that the older one comes
  // first.
  services::answer_judged(true, "1");
  services::end_exercise();
  services::stop_journal();
  const std::string text = read_all(file);
  EXPECT_NE(text.find(";Алгоритмы. Часть 1;1;0;;0;0;0;0;пропущено\r\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(";Алгоритмы. Часть 1;2;0;;1;0;0;0;прервано\r\n")) << text;
}

TEST(Journal, ANamedPupilWinsOverTheAccountAndNoNameAtAllReadsAsWithoutAName) {
  const fs::path file = fresh_folder("names") / "journal.csv";
  // Both rounds append to one file: the first has a named pupil and an account name, the second
  // has neither. A lone untouched stage still gives an interrupted result, so each round leaves a
  // line.
  for (const char* named : {"Петя", ""}) {
    fresh_machine();
    services::set_named_pupil(named);
    services::keep_journal(file.string(), std::string(*named ? "account" : ""), "pc");
    services::begin_exercise("part1", "Алгоритмы. Часть 1"_cp866);
    services::stage_begins();
    services::end_exercise();
    services::stop_journal();
  }
  services::set_named_pupil("");
  const std::string text = read_all(file);
  EXPECT_NE(text.find(";Петя;pc;Алгоритмы. Часть 1;1;0;;0;0;0;0;прервано\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(";без имени;pc;"), std::string::npos) << text;
  EXPECT_EQ(text.find("account"), std::string::npos) << text;
}

}  // namespace
