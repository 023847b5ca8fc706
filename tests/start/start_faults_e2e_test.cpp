// The built program where what it writes to is odd: closed standard
// streams, FIFOs, pipes whose reader goes away, a full disk, a folder, and a
// trace file another run is writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Ended;
using testing_support::read_all;
using testing_support::run_program;

fs::path fresh_dir(const std::string& name) {
  const fs::path dir = testing_support::fresh_folder(fs::path(START_TEST_TMP) / name);
  std::ofstream(dir / "menu.keys") << "shot menu Esc\n";
  return dir;
}

const std::vector<std::string> RUN{"--headless", "--keys", "menu.keys", "--linger", "0"};
std::vector<std::string> run_with(std::vector<std::string> more) {
  std::vector<std::string> args = RUN;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

bool whole_json_lines(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    const std::string line = text.substr(at, end - at);
    if (line.rfind("{\"ev\":\"", 0) != 0 || line.back() != '}') return false;
    at = end + 1;
  }
  return !text.empty();
}

TEST(StartFaults, ClosedStandardStreamsKeepTheProgramsMessagesOutOfItsFiles) {
  // Without algo.res the program speaks on both streams; the trace and the
  // final shot are its first files.
  const std::vector<std::vector<int>> closed = {{1}, {2}, {1, 2}, {0, 1, 2}};
  for (const auto& fds : closed) {
    std::string what = "closed";
    for (int fd : fds) what += " " + std::to_string(fd);
    const fs::path dir = fresh_dir("closed");
    const fs::path program = dir / "algo";  // away from the build's algo.res
    fs::create_hard_link(ALGO_BINARY, program);
    const Ended ended = run_program(
        dir, run_with({"--trace", "trace.jsonl", "--shots", "shots"}),
        [&] {
          for (int fd : fds) close(fd);
        },
        10000, program);
    EXPECT_EQ(ended.code, 2) << what;
    const std::string trace = read_all(dir / "trace.jsonl");
    EXPECT_TRUE(whole_json_lines(trace)) << what << ": " << trace;
    EXPECT_EQ(trace.find("algo"), std::string::npos) << what << ": " << trace;
    EXPECT_TRUE(fs::exists(dir / "shots/final.png")) << what;
  }
}

TEST(StartFaults, WhatCannotBeWrittenEndsTheRunWith74AndSaysWhy) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    void (*prepare)(const fs::path& dir);
    const char* says;
  } const cases[] = {
      {"a trace FIFO nobody reads",
       {"--trace", "trace.fifo"},
       [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "trace.fifo").c_str(), 0644), 0); },
       "cannot write the trace file \"trace.fifo\": it is a FIFO that no program reads"},
      {"a FIFO in place of the final shot",
       {"--shots", "shots"},
       [](const fs::path& dir) {
         fs::create_directories(dir / "shots");
         ASSERT_EQ(mkfifo((dir / "shots/final.png").c_str(), 0644), 0);
       },
       "cannot write the shot \"shots/final.png\": not a regular file"},
      {"a FIFO in place of a shot",
       {"--shots", "shots"},
       [](const fs::path& dir) {
         fs::create_directories(dir / "shots");
         ASSERT_EQ(mkfifo((dir / "shots/menu.png").c_str(), 0644), 0);
       },
       "cannot write the shot \"shots/menu.png\": not a regular file"},
      {"a folder for the trace",
       {"--trace", "/"},
       nullptr,
       "cannot write the trace file \"/\": Is a directory"},
      {"a full disk for the trace",
       {"--trace", "/dev/full"},
       nullptr,
       "cannot write the trace file \"/dev/full\": No space left on device"},
  };
  for (const Case& c : cases) {
    const fs::path dir = fresh_dir("unwritable");
    if (c.prepare) c.prepare(dir);
    const Ended ended = run_program(dir, run_with(c.args), {}, 5000);
    EXPECT_FALSE(ended.hung) << c.what;
    EXPECT_EQ(ended.code, 74) << c.what << ": " << ended.err;
    EXPECT_NE(ended.err.find(std::string("algo: ") + c.says + "\n"), std::string::npos)
        << c.what << ": " << ended.err;
  }
}

TEST(StartFaults, HelpThatCannotBeWrittenFails) {
  const fs::path dir = fresh_dir("help");
  for (const char* option : {"--help", "--version"}) {
    const Ended ended = run_program(dir, {option}, [] {
      const int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
    });
    EXPECT_EQ(ended.code, 74) << option;
    EXPECT_NE(ended.err.find("algo: cannot write to standard output"), std::string::npos)
        << option << ": " << ended.err;
  }
}

// A trace into a pipe: a reader that takes it all gets the trace a file gets;
// one that goes away after two lines ends the run with 74, a message and the
// final shot, not with SIGPIPE.
TEST(StartFaults, ATraceIntoAPipeWorksUntilItsReaderGoesAway) {
  const fs::path dir = fresh_dir("pipe");
  {
    // Megabytes of trace: far more than a pipe holds.
    std::ofstream keys(dir / "menu.keys");
    for (int i = 0; i < 3000; ++i) keys << "Down Up\n";
    keys << "Esc\n";
  }
  ASSERT_EQ(run_program(dir, run_with({"--trace", "file.jsonl", "--shots", "shots"})).code, 0);
  const std::string whole = read_all(dir / "file.jsonl");
  ASSERT_GT(whole.size(), 1u << 20);
  for (const bool reads_all : {true, false}) {
    int ends[2];
    // Closed at the program's start but for the copy as descriptor 5 (which
    // pipe may itself have given as either end).
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    std::string got;
    std::thread reader([&] {
      char c;
      int lines = 0;
      while ((reads_all || lines < 2) && read(ends[0], &c, 1) == 1) {
        got += c;
        if (c == '\n') ++lines;
      }
      close(ends[0]);
    });
    const int pid = testing_support::start_program(
        dir, run_with({"--trace", "/dev/fd/5", "--shots", "shots"}), [&] {
          if (ends[1] == 5)
            fcntl(5, F_SETFD, 0);
          else
            dup2(ends[1], 5);
        });
    close(ends[1]);
    fs::remove(dir / "shots/final.png");
    const Ended ended = testing_support::wait_program(pid, dir);
    reader.join();
    if (reads_all) {
      EXPECT_EQ(ended.code, 0) << ended.err;
      EXPECT_EQ(got, whole);
    } else {
      EXPECT_EQ(ended.signal, 0);
      EXPECT_EQ(ended.code, 74) << ended.err;
      EXPECT_EQ(ended.err, "algo: cannot write the trace file \"/dev/fd/5\": Broken pipe\n");
      EXPECT_TRUE(fs::exists(dir / "shots/final.png"));
    }
  }
}

TEST(StartFaults, ATraceFileAnotherRunWritesIsRefusedAndLeftAlone) {
  const fs::path dir = fresh_dir("locked");
  // The other run: the trace file it holds, half written.
  const std::string its_trace = "{\"ev\":\"screen\",\"id\":5}\n";
  std::ofstream(dir / "trace.jsonl") << its_trace;
  const int other = open((dir / "trace.jsonl").c_str(), O_WRONLY);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  const Ended second = run_program(dir, run_with({"--trace", "trace.jsonl"}));
  EXPECT_EQ(second.code, 74);
  EXPECT_EQ(second.err,
            "algo: cannot write the trace file \"trace.jsonl\": another run is writing it\n");
  EXPECT_EQ(read_all(dir / "trace.jsonl"), its_trace);
  close(other);
  // Once it is done, the file is free again.
  const Ended third = run_program(dir, run_with({"--trace", "trace.jsonl"}));
  EXPECT_EQ(third.code, 0) << third.err;
  EXPECT_TRUE(whole_json_lines(read_all(dir / "trace.jsonl")));
  EXPECT_NE(read_all(dir / "trace.jsonl"), its_trace);
}

}  // namespace
