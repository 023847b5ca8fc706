// Runs the built program with outside conditions the test sets up in the
// child before the start (closed streams, pipes, locks), and tells how it
// ended: its exit code or signal, or that it hung.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct Ended {
  int code = -1;      // the exit code, or -1
  int signal = 0;     // the signal that ended it, or 0
  bool hung = false;  // still running at the limit (then killed)
  std::string out, err;
};

// In a forked child, before it starts a program: standard input from
// /dev/null, output and error into the files out and err, dir the working
// folder, no settings files and the C locale; the child ends with 126 when
// that fails. The paths are made before the fork.
void enter_run_folder(const std::string& out, const std::string& err,
                      const std::filesystem::path& dir);

// Starts the built program (or program) with args in dir (standard output and error into
// dir/stdout.txt and dir/stderr.txt, standard input /dev/null, every signal's
// action the default), calls in_child in the child just before it starts the
// program, and waits up to limit_ms.
Ended run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const std::function<void()>& in_child = {}, int limit_ms = 10000,
                  const std::filesystem::path& program = {});

// Starts it the same way without waiting: the child's id.
int start_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const std::function<void()>& in_child = {},
                  const std::filesystem::path& program = {});

// Waits for a started program up to limit_ms (killing it then).
Ended wait_program(int pid, const std::filesystem::path& dir, int limit_ms = 10000);

}  // namespace testing_support
