/*
 * Feeds made-up command lines to the option parser and to the program's start, and compares the
 * options, exit codes and messages that come out. The helper parse ends at the Options filled in
 * by parse_command_line, while start_with goes on through start_program and so also sees the exit
 * code and the printed text. Mistakes in single options are mostly tested by the first way, and
 * what needs files or output by the second. Files are made in the temporary folder, and one test
 * expects same-file.txt to be absent from the current folder.
 */
#include "start/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "replay/key_script.h"
#include "start/start.h"

namespace start {
namespace {

// The arguments are taken by value because argv needs writable characters. The program name has to
// go in before the pointers are collected: inserting it later would move the strings and leave the
// pointers stale.
bool parse(std::vector<std::string> args, Options& options, std::string& error) {
  args.insert(args.begin(), "algo");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return parse_command_line(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(CommandLine, TheOptionsOfAScriptedRun) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({"--headless", "--keys", "k.txt", "--shots=out", "--trace", "t.jsonl",
                     "--clock", "08:30:05", "--linger", "0", "--heap-limit", "1000"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.keys, "k.txt");
  EXPECT_EQ(o.shots, "out");
  EXPECT_EQ(o.trace, "t.jsonl");
  // 08:30:05 is 28800 + 1800 + 5 = 30605 seconds since midnight.
  EXPECT_EQ(o.clock_seconds, 8u * 3600 + 30 * 60 + 5);
  EXPECT_EQ(o.linger_ticks, 0u);
  EXPECT_EQ(o.heap_limit, 1000u);
  // The same Options object is parsed into again on purpose: headless and the limit of 1000 from
  // the first call must fall back to their defaults, so the parser may not merely add to what it
  // finds.
  ASSERT_TRUE(parse({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.heap_limit, DEFAULT_HEAP_BYTES);
  EXPECT_FALSE(o.journal);
  EXPECT_EQ(o.part, 0);
}

TEST(CommandLine, TheOptionsOfALesson) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse(
      {"--journal", "class/j.csv", "--pupil=Петя Иванов", "--ask-name", "--part", "6"}, o, error))
      << error;
  EXPECT_EQ(o.journal, "class/j.csv");
  EXPECT_EQ(o.pupil, "Петя Иванов");
  EXPECT_TRUE(o.ask_name);
  EXPECT_EQ(o.part, 6);
  // Asking for no journal is a value of its own, NO_JOURNAL, and differs from leaving the option
  // out, which leaves the journal unset as the test above checks.
  ASSERT_TRUE(parse({"--journal=none"}, o, error));
  EXPECT_EQ(o.journal, NO_JOURNAL);
}

constexpr const char* BAD_PUPIL =
    "--pupil needs a name in UTF-8 (the one given holds bytes that are not)";

TEST(CommandLine, BadCommandLines) {
  // The messages are compared whole, so a change of wording has to be made here too. A value that
  // is missing (--journal last on the line) and one that is empty (--journal=) get different
  // messages. For --part, 0 and 7 are the nearest numbers outside the range from 1 to 6.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--headless", "--keys"}, "--keys needs a value"},
      {{"--headless", "--clock", "25:00:00"},
       "--clock needs a time of day as HH:MM:SS (got \"25:00:00\")"},
      {{"--headless", "--linger", "-3"}, "--linger needs a number of ticks (got \"-3\")"},
      {{"--heap-limit", "lots"}, "--heap-limit needs a number of bytes (got \"lots\")"},
      {{"--clock", "10:00:00", "--linger", "5"}, "--linger works only with --headless"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--shots="}, "--shots needs a file name"},
      {{"--journal"}, "--journal needs a value"},
      {{"--journal="}, "--journal needs a file name"},
      {{"--pupil", ""}, "--pupil needs a name"},
      // Bytes that are not UTF-8: a stray one, a cut sequence, an overlong form, a surrogate.
      {{"--pupil", "\xFF"}, BAD_PUPIL},
      {{"--pupil", "Пет\xD1"}, BAD_PUPIL},
      {{"--pupil", "\xC0\xAF"}, BAD_PUPIL},
      {{"--pupil", "\xED\xA0\x80"}, BAD_PUPIL},
      {{"--ask-name=yes"}, "--ask-name takes no value"},
      {{"--part", "0"}, "--part needs an exercise number from 1 to 6 (got \"0\")"},
      {{"--part", "7"}, "--part needs an exercise number from 1 to 6 (got \"7\")"},
      {{"--part", "two"}, "--part needs an exercise number from 1 to 6 (got \"two\")"},
  };
  // The helper parses a copy of the arguments, so the table stays as it is and args.front() can
  // still name the case.
  for (const auto& [args, message] : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse(args, o, error)) << args.front();
    EXPECT_EQ(error, message);
  }
}

// Builds argv as parse does, but returns the exit code of the start itself. Each call has a Lesson
// of its own, so nothing is carried from one run to the next.
int start_with(std::vector<std::string> args) {
  args.insert(args.begin(), "algo");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  shell::Lesson lesson;
  return start_program(static_cast<int>(argv.size()), argv.data(), lesson);
}

// GoogleTest allows one capture of a stream at a time, so each capture is read back, which also
// ends it, before the next one on that stream begins.
TEST(CommandLine, HelpVersionAndRefusals) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(start_with({"--version"}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Алгоритмы 1.0.0\n");

  ::testing::internal::CaptureStdout();
  EXPECT_EQ(start_with({"--help"}), 0);
  const std::string help = ::testing::internal::GetCapturedStdout();
  for (const char* option : {"Алгоритмы", "--headless", "--keys", "--shots", "--trace", "--clock",
                             "--linger", "--heap-limit", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  // The number comes from the constant, so the help text has to follow when the default changes.
  EXPECT_NE(help.find("(default " + std::to_string(DEFAULT_HEAP_BYTES) + ")"), std::string::npos);
  EXPECT_NE(help.find("74 when the trace or a shot cannot be written"), std::string::npos);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start_with({"--bogus"}), 64);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("unknown option \"--bogus\""),
            std::string::npos);

  // One file for the trace and the journal, however it is named: refused
  // before either is touched.
  const std::string here = (std::filesystem::current_path() / "same-file.txt").string();
  // The three spellings differ as strings but lead to one path from the current folder, so
  // comparing the arguments as text would let the last two through.
  for (const std::string& journal :
       {std::string("same-file.txt"), std::string("./same-file.txt"), here}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(start_with({"--headless", "--trace", "same-file.txt", "--journal", journal}), 64);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("--trace and --journal name one file"),
              std::string::npos)
        << journal;
    EXPECT_FALSE(std::filesystem::exists("same-file.txt"));
  }
  // A valid name with the replacement character is a name.
  Options o;
  std::string error;
  // EF BF BD is the proper UTF-8 form of U+FFFD. A check that decoded the name and looked for that
  // character as a sign of damage would wrongly refuse this one.
  EXPECT_TRUE(parse({"--pupil", "Аня \xEF\xBF\xBD"}, o, error)) << error;

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start_with({"--headless", "--keys", "no-such-script.txt"}), 64);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("no-such-script.txt"), std::string::npos);
}

// What is not a regular file of at most 16 MB is refused at once, FIFOs too.
TEST(CommandLine, KeyScriptsOtherThanSmallRegularFilesAreRefused) {
  namespace fs = std::filesystem;
  // The process id keeps test programs running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("algo-keys-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string fifo = (dir / "fifo").string(), big = (dir / "big").string(),
                    at_cap = (dir / "at-cap").string();
#if defined(_WIN32)
  // No FIFO among Windows' files; its null device stands for the devices.
  const std::string device = "NUL";
#else
  const std::string device = "/dev/zero";
#endif
  std::ofstream(big) << "";
  // resize_file needs a file that exists, hence the empty one written just before. It sets the
  // length to one byte over the limit without the test having to write 16 MB.
  fs::resize_file(big, replay::KEY_SCRIPT_MAX_BYTES + 1);
  // Spaces for all but 5 bytes and then the 5 letters of "Enter" make exactly the largest size
  // allowed. The unnamed stream closes at the end of the statement, so the whole text is on disk
  // before it is read.
  std::ofstream(at_cap) << std::string(replay::KEY_SCRIPT_MAX_BYTES - 5, ' ') << "Enter";
  std::vector<std::pair<std::string, std::string>> cases = {
      {dir.string(), "cannot read the key script \"" + dir.string() + "\": not a regular file"},
      {device, "cannot read the key script \"" + device + "\": not a regular file"},
      {big, "the key script \"" + big + "\" is larger than 16 MB"},
      {(dir / "none").string(),
       "cannot read the key script \"" + (dir / "none").string() + "\": No such file or directory"},
  };
#if !defined(_WIN32)
  // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a reader that
  // opened it that way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.emplace_back(fifo, "cannot read the key script \"" + fifo + "\": not a regular file");
#endif
  // Each name is tried twice: on the reader alone for its bare message, then through the start,
  // which must put "algo: " before it and return 64.
  for (const auto& [name, message] : cases) {
    std::string text, error;
    EXPECT_FALSE(replay::read_key_script_file(name, text, error)) << name;
    EXPECT_EQ(error, message);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(start_with({"--headless", "--keys", name}), 64);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "algo: " + message + "\n");
  }
  std::string text, error;
  // The limit itself is still accepted, and the text comes back at full length.
  EXPECT_TRUE(replay::read_key_script_file(at_cap, text, error)) << error;
  EXPECT_EQ(text.size(), replay::KEY_SCRIPT_MAX_BYTES);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace start
