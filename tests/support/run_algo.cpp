/*
 * Runs the built program in a folder of its own and turns what it leaves there into data a test
 * can query. run_algo lays out the folder, lets the caller's prepare hook change it, starts the
 * program through run_process and only then reads the output and the trace. Non-empty trace lines
 * pass through FlatJson into TraceEvents, which the AlgoRun queries search in order. Most troubles
 * are reported as test failures on the spot instead of thrown, so the caller still gets whatever
 * the run produced.
 */
#include "support/run_algo.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "support/png_files.h"
#include "support/spawn.h"
#include "text/cp866.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// A headless run takes well under a second; one that hangs is stopped early,
// before a runaway trace can fill the disk.
constexpr auto RUN_TIME_LIMIT = std::chrono::seconds(20);

// A reader for the trace's flat objects: string, number and array values.
class FlatJson {
 public:
  // Only a view is kept, so the text must outlive the reader; read_trace parses while its line is
  // still in place.
  explicit FlatJson(std::string_view s) : s_(s) {}

  // One pass without going back: on false the event may be partly filled and should be dropped. A
  // repeated key keeps its last value. "{}" gets as far as finish and fails there for want of
  // "ev".
  bool parse(TraceEvent& event) {
    space();
    if (!eat('{')) return false;
    space();
    if (eat('}')) return finish(event);
    for (;;) {
      std::string key, value;
      space();
      if (!string(key)) return false;
      space();
      if (!eat(':')) return false;
      space();
      // this-> is needed because the local string hides the method of the same name.
      if (!this->value(value)) return false;
      event.fields[key] = value;
      space();
      if (eat('}')) return finish(event);
      if (!eat(',')) return false;
    }
  }

 private:
  // Text after the closing brace is an error, so two objects on one line fail.
  bool finish(TraceEvent& event) {
    space();
    if (i_ != s_.size()) return false;
    const auto ev = event.fields.find("ev");
    if (ev == event.fields.end()) return false;
    event.ev = ev->second;
    return true;
  }

  // Values end up as text, whatever their kind: a string without its escapes, a number as written,
  // an array without its spaces, so [1, 2] becomes "[1,2]". Turning one into a number is left to
  // TraceEvent::num.
  bool value(std::string& out) {
    if (i_ < s_.size() && s_[i_] == '"') return string(out);
    if (eat('[')) {
      out = "[";
      while (i_ < s_.size() && s_[i_] != ']') {
        if (s_[i_] != ' ') out += s_[i_];
        ++i_;
      }
      if (!eat(']')) return false;
      out += ']';
      return true;
    }
    // A bare value runs to a comma, brace or space and its form is not checked. Nothing before the
    // comma or brace, as in {"a":}, is an error.
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}' && s_[i_] != ' ') ++i_;
    out = std::string(s_.substr(start, i_ - start));
    return !out.empty();
  }

  bool string(std::string& out) {
    if (!eat('"')) return false;
    while (i_ < s_.size() && s_[i_] != '"') {
      const char c = s_[i_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!hex4(cp)) return false;
          // Code points above FFFF come as two escapes, high half first. For D83D DE00 the sum is
          // 10000 + (3D << 10) + 200 = 1F600, all in hex.
          if (cp >= 0xD800 && cp < 0xDC00) {
            std::uint32_t low = 0;
            if (!eat('\\') || !eat('u') || !hex4(low)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          cp866::append_utf8(out, cp);
          break;
        }
        default:
          out += e;  // \" \\ \/
      }
    }
    return eat('"');
  }

  // Digits are shifted in from the right, so v must be 0 on entry: "0041" gives 0x41.
  bool hex4(std::uint32_t& v) {
    if (i_ + 4 > s_.size()) return false;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  // A carriage return counts as blank, so a line ending in CR LF still passes finish, though
  // getline took off only the LF.
  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }
  // The position moves only on a match, so a caller may try one character and then another, as
  // parse does with "}" and ",".
  bool eat(char c) {
    if (i_ >= s_.size() || s_[i_] != c) return false;
    ++i_;
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// A bad line fails the test but is left out, and reading goes on. Blank lines are skipped after
// being counted, so the reported number is the line's place in the file.
std::vector<TraceEvent> read_trace(const fs::path& path) {
  std::vector<TraceEvent> events;
  std::ifstream in(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    TraceEvent event;
    if (FlatJson(line).parse(event))
      events.push_back(std::move(event));
    else
      ADD_FAILURE() << path << ":" << number << ": not a trace event: " << line;
  }
  return events;
}

// A folder name for this run: the test's name and a count within the test.
std::string run_name() {
  // Shared by the whole process and never reset, so two runs within one test get different
  // folders.
  static int count = 0;
  // Outside a test (a suite's set-up) the suite and the process tell runs apart,
  // since ctest may run the tests of one program in parallel processes.
  std::string name = "run-" + std::to_string(getpid());
  const auto* unit = ::testing::UnitTest::GetInstance();
  if (const auto* info = unit->current_test_info())
    name = std::string(info->test_suite_name()) + "." + info->name();
  else if (const auto* suite = unit->current_test_suite())
    name = std::string(suite->name()) + "-" + std::to_string(getpid());
  // Parameterised tests have "/" in their names, which would otherwise make nested folders.
  for (char& c : name)
    if (c == '/' || c == ' ') c = '_';
  return name + "-" + std::to_string(++count);
}

// Runs argv in dir with stdout and stderr to files; the exit code, or -1.
int run_process(const std::vector<std::string>& args, const fs::path& dir, int stop_after_ms) {
  // execv wants a null-ended array of pointers. These point into args, which must stay unchanged
  // until the child has called it.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();

  const pid_t pid = fork();
  if (pid < 0) return -1;
  // execv returns only on failure. _exit then leaves the child without flushing the test program's
  // copied output buffers, which would print their text twice.
  if (pid == 0) {
    enter_run_folder(out, err, dir);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + RUN_TIME_LIMIT;
  bool stopped = false;
  int status = 0;
  // Polling, not a blocking wait, because two times are watched meanwhile: the caller's stop time
  // and the overall limit.
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return -1;
    // SIGTERM is sent once and the loop goes on, so a program that does not end on it is still
    // caught by the limit.
    if (stop_after_ms > 0 && !stopped &&
        std::chrono::steady_clock::now() > started + std::chrono::milliseconds(stop_after_ms)) {
      kill(pid, SIGTERM);
      stopped = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, so that it does not stay behind as a zombie.
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program ran longer than " << RUN_TIME_LIMIT.count()
                    << " s and was killed (" << dir << ")";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A program that handles SIGTERM and exits has returned its own code above. One that dies of the
  // SIGTERM sent here gives 128 + 15 = 143, as in a shell; any other deadly signal fails the test.
  if (stopped && WTERMSIG(status) == SIGTERM) return 128 + SIGTERM;
  ADD_FAILURE() << "the program died by signal " << WTERMSIG(status) << " (" << dir << ")";
  return -1;
}

}  // namespace

long long TraceEvent::num(const std::string& key) const {
  const auto it = fields.find(key);
  if (it == fields.end()) {
    ADD_FAILURE() << "trace event \"" << ev << "\" has no field \"" << key << "\"";
    return 0;
  }
  // stoll throws both for text that does not start with a number and for one out of range; either
  // becomes a test failure and 0.
  try {
    return std::stoll(it->second);
  } catch (...) {
    ADD_FAILURE() << "trace event \"" << ev << "\" field \"" << key
                  << "\" is not a number: " << it->second;
    return 0;
  }
}

const std::string& TraceEvent::str(const std::string& key) const {
  // The result is a reference, so the empty string for a missing field must outlive the call.
  static const std::string none;
  const auto it = fields.find(key);
  if (it != fields.end()) return it->second;
  ADD_FAILURE() << "trace event \"" << ev << "\" has no field \"" << key << "\"";
  return none;
}

std::vector<TraceEvent> AlgoRun::events(std::string_view ev) const {
  std::vector<TraceEvent> found;
  for (const TraceEvent& e : trace)
    if (e.ev == ev) found.push_back(e);
  return found;
}

std::vector<std::string> AlgoRun::texts() const {
  std::vector<std::string> found;
  for (const TraceEvent& e : trace)
    if (e.ev == "text") found.push_back(e.str("text"));
  return found;
}

// Events without the field are passed over silently here, while texts() goes through str(), which
// reports them.
bool AlgoRun::drew_text(std::string_view utf8) const {
  for (const TraceEvent& e : trace)
    if (e.ev == "text" && e.has("text") && e.fields.at("text") == utf8) return true;
  return false;
}

int AlgoRun::count_image(std::string_view name) const {
  int n = 0;
  for (const TraceEvent& e : trace)
    if (e.ev == "image" && e.has("name") && e.fields.at("name") == name) ++n;
  return n;
}

// The old file goes first, since a link cannot replace an existing name. A hard link fails across
// file systems, so a copy is the second try; ec then holds the outcome of the last step, which
// alone decides the result.
bool place_program(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  fs::remove(path, ec);
  fs::create_hard_link(ALGO_BINARY, path, ec);
  if (ec) fs::copy_file(ALGO_BINARY, path, ec);
  return !ec;
}

AlgoRun run_algo(std::string_view script, const RunOptions& options) {
  AlgoRun run;
  run.dir = fs::path(ALGO_TEST_TMP) / run_name();
  run.shots = run.dir / "shots";
  std::error_code ec;
  // Names can recur in a later session, and a trace left from then would be read as this run's.
  fs::remove_all(run.dir, ec);
  fs::create_directories(run.dir, ec);
  if (ec) {
    ADD_FAILURE() << "cannot make " << run.dir << ": " << ec.message();
    return run;
  }
  // An empty res_file takes the build's resource, "-" puts none in the folder, and a path to a
  // folder puts a folder where the file belongs.
  if (options.res_file != "-") {
    const fs::path res = options.res_file.empty() ? fs::path(ALGO_RES) : fs::path(options.res_file);
    if (fs::is_directory(res))
      fs::create_directory(run.dir / "algo.res", ec);  // a folder in its place
    else
      fs::copy_file(res, run.dir / "algo.res", ec);
    if (ec) ADD_FAILURE() << "cannot copy " << res << " into the run: " << ec.message();
  }
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // program starts.
  std::ofstream(run.dir / "keys.txt", std::ios::binary) << script;
  fs::path program = options.program.empty() ? fs::path(ALGO_BINARY) : options.program;
  // Nothing usable anywhere: the build's algo.res beside the program would be found.
  const bool none_usable =
      options.res_file == "-" || (!options.res_file.empty() && fs::is_directory(options.res_file));
  if (options.program.empty() && none_usable) {
    program = run.dir / "algo";
    if (!place_program(program)) ADD_FAILURE() << "cannot place the program in " << run.dir;
  }
  // Runs after the files are in place and before the start, so the hook can alter or remove them.
  if (options.prepare) options.prepare(run.dir);

  std::vector<std::string> args = {program.string(), "--headless",  "--keys",
                                   "keys.txt",       "--shots",     "shots",
                                   "--trace",        "trace.jsonl", "--clock",
                                   options.clock,    "--linger",    std::to_string(options.linger)};
  args.insert(args.end(), options.extra_args.begin(), options.extra_args.end());
  run.exit_code = run_process(args, run.dir, options.stop_after_ms);
  run.out = read_all(run.dir / "stdout.txt");
  run.err = read_all(run.dir / "stderr.txt");
  // A missing trace is no failure here: the list just stays empty.
  if (fs::exists(run.dir / "trace.jsonl")) run.trace = read_trace(run.dir / "trace.jsonl");
  return run;
}

bool read_shot(const fs::path& png, std::vector<unsigned char>& pixels,
               std::vector<unsigned char>& palette) {
  Shot shot;
  const bool ok = read_shot_png(png, shot);
  pixels = std::move(shot.pixels);
  palette = std::move(shot.palette);
  // Pixels are emptied on failure whatever the decoder left, so a caller can test them instead of
  // the result.
  if (!ok) pixels.clear();
  return ok;
}

}  // namespace testing_support
