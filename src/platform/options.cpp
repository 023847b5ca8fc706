/*
 * Turns the command line into a running machine, or into an exit code. The start function checks
 * the options, reads the key script, makes the shots folder, opens a backend and the trace file,
 * and only then installs the machine, so a refused run leaves the shared machine untouched. It
 * returns -1 when the program may go on, 0 after help or version text, 64 for a refusal and 1 when
 * no backend opened.
 */
#include "platform/options.h"

#include <cstdio>
#include <filesystem>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/trace_sink.h"
#if defined(__EMSCRIPTEN__)
#include "platform/browser.h"
#elif ALGO_WINDOW
#include "platform/window.h"
#endif

namespace platform {
namespace {

bool read_text_file(const std::string& name, std::string& text) {
  // stdio rather than iostreams, which would double the size of the page's program.
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  // fread gives 0 both at the end of the file and on an error, so ferror has to tell them apart,
  // and before fclose ends the stream. On failure text may hold part of the file.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

int refuse(const std::string& message) {
  std::fprintf(stderr, "algo: %s\n", message.c_str());
  return 64;
}

}  // namespace

int start(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parse_command_line(argc, argv, options, error))
    return refuse(error + "\nTry \"algo --help\" for the options.");
  if (options.help || options.version) {
    std::fputs((options.help ? help_text() : version_text()).c_str(), stdout);
    return 0;
  }

  KeyScript script;
  if (!options.keys.empty()) {
    std::string text;
    if (!read_text_file(options.keys, text))
      return refuse("cannot read the key script \"" + options.keys + "\"");
    if (!parse_key_script(text, options.keys, script, error)) return refuse(error);
  }
  std::error_code ec;
  // create_directories returns false for a folder that already exists, so is_directory is asked
  // first.
  if (!options.shots.empty() && !std::filesystem::is_directory(options.shots, ec) &&
      !std::filesystem::create_directories(options.shots, ec))
    return refuse("cannot make the shots folder \"" + options.shots + "\"");

  std::unique_ptr<Backend> backend;
  if (options.headless) {
    backend = std::make_unique<HeadlessBackend>(
        subticks_at_second(options.clock_seconds.value_or(DEFAULT_CLOCK_SECONDS)));
  } else {
#if defined(__EMSCRIPTEN__)
    backend = open_page(options.clock_seconds);
#elif ALGO_WINDOW
    backend = open_window(error);
#else
    error = "this build has no window; run \"algo --headless\"";
#endif
    if (!backend) {
      std::fprintf(stderr, "algo: %s\n", error.c_str());
      return 1;
    }
  }
  if (!options.trace.empty() && !open_trace_file(options.trace)) {
    // The machine does not own the backend yet, so it is shut down here by hand.
    backend->shutdown();
    return refuse("cannot write the trace file \"" + options.trace + "\"");
  }

  // Installing resets the whole machine, so settings made on it must come after this call.
  install_machine(std::move(backend));
  Machine& m = machine();
  m.script.load(std::move(script));
  if (!options.shots.empty()) m.shots_dir = options.shots;
  m.linger_ticks = options.linger_ticks.value_or(DEFAULT_LINGER_TICKS);
  set_heap_limit(options.heap_limit);
  return -1;
}

}  // namespace platform
