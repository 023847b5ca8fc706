/*
 * Forks a child, points its standard streams at files in the run's folder, resets its signal state
 * and execs the program, while the parent polls for its end. Output comes back through stdout.txt
 * and stderr.txt, read once the child has been reaped. Starting and waiting can be split, and the
 * wait then needs the same folder as the start.
 */
#include "support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/files.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

}  // namespace

void enter_run_folder(const std::string& out, const std::string& err, const fs::path& dir) {
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = ::open("/dev/null", O_RDONLY);
  // The files are opened before the chdir, so relative paths in out and err still count from the
  // caller's folder.
  if (o < 0 || e < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(126);
  dup2(in, 0);
  dup2(o, 1);
  dup2(e, 2);
  // The machine's and the tester's settings and language stay out of the
  // runs: no settings files, English messages (a test may set its own).
  const std::string none = (fs::absolute(dir) / "no-settings").string();
  ::setenv("XDG_CONFIG_HOME", none.c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", none.c_str(), 1);
  ::setenv("LC_ALL", "C", 1);
  ::unsetenv("LANGUAGE");
}

int start_program(const fs::path& dir, const std::vector<std::string>& args,
                  const std::function<void()>& in_child, const fs::path& program) {
  std::vector<std::string> all{program.empty() ? std::string(ALGO_BINARY) : program.string()};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers refer into the strings of all, so all must be complete here and stay unchanged
  // until execv.
  std::vector<char*> argv;
  for (const std::string& a : all) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  enter_run_folder(out, err, dir);
  // A test runner started in the background ignores SIGINT, and the program
  // would inherit that; and a SIGQUIT leaves no core here.
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  // A signal mask survives execv, so signals blocked in the test would otherwise stay blocked in
  // the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (in_child) in_child();
  execv(argv[0], argv.data());
  // Reached only when execv fails; _exit leaves the test's copied stdio buffers unflushed and its
  // exit handlers unrun.
  _exit(127);
}

Ended wait_program(int pid, const fs::path& dir, int limit_ms) {
  Ended ended;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return ended;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ended.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // After a timeout both fields keep their defaults, so the SIGKILL sent above is not taken for
  // the program's own end.
  if (!ended.hung && WIFEXITED(status)) ended.code = WEXITSTATUS(status);
  if (!ended.hung && WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  ended.out = read_all(dir / "stdout.txt");
  ended.err = read_all(dir / "stderr.txt");
  return ended;
}

Ended run_program(const fs::path& dir, const std::vector<std::string>& args,
                  const std::function<void()>& in_child, int limit_ms, const fs::path& program) {
  return wait_program(start_program(dir, args, in_child, program), dir, limit_ms);
}

}  // namespace testing_support
