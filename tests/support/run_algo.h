// Runs the built program headless with a key script and reads what it left:
// exit code, trace events, standard output and the shots folder.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct TraceEvent {
  std::string ev;
  // Raw JSON values: strings unescaped, numbers as written, arrays as "[a,b]".
  std::map<std::string, std::string> fields;
  long long num(const std::string& key) const;  // fails the test if missing
  const std::string& str(const std::string& key) const;
  bool has(const std::string& key) const { return fields.count(key) != 0; }
};

struct RunOptions {
  std::string clock = "12:00:00";
  int linger = 300;
  // Empty: the algo.res the build made. Otherwise a path to copy in its place;
  // "-" leaves the working folder without one; a folder puts an empty folder there.
  // Then there is no usable one anywhere: the program runs from a link in the
  // working folder, so that the build's algo.res beside it is not found.
  std::string res_file;
  // Empty: the built program (or its link, see above). Otherwise the program
  // to run, e.g. a link placed in a tree laid out like an installed one.
  std::filesystem::path program;
  std::vector<std::string> extra_args;  // e.g. {"--heap-limit", "1000"}
  // Called with the run's working folder before the program starts (to put
  // something odd in place of algo.res, with res_file "-").
  std::function<void(const std::filesystem::path& dir)> prepare;
  // Above 0: the run is sent SIGTERM after this many milliseconds, and its
  // exit code is then 128 + SIGTERM.
  int stop_after_ms = 0;
};

struct AlgoRun {
  int exit_code = -1;
  std::vector<TraceEvent> trace;
  std::string out;  // standard output (UTF-8)
  std::string err;
  std::filesystem::path dir;    // the run's working folder
  std::filesystem::path shots;  // dir / "shots"

  std::vector<TraceEvent> events(std::string_view ev) const;
  // Texts drawn (UTF-8) in order, and their count.
  std::vector<std::string> texts() const;
  bool drew_text(std::string_view utf8) const;
  // How often the stored image was blitted.
  int count_image(std::string_view name) const;
};

// script: the key script text (see README, headless mode).
AlgoRun run_algo(std::string_view script, const RunOptions& options = {});

// Places the built program at path (a hard link, or a copy where links fail),
// making the folders on the way; false on failure.
bool place_program(const std::filesystem::path& path);

// Reads a shot: 64000 index bytes and 768 bytes of 8-bit palette; false on failure.
bool read_shot(const std::filesystem::path& png, std::vector<unsigned char>& pixels,
               std::vector<unsigned char>& palette);

}  // namespace testing_support
