#include "start/start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/append_file.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/system/system.h"
#include "replay/png.h"
#include "replay/scripted_run.h"
#include "start/command_line.h"
#include "trace/trace_sink.h"

namespace start {
namespace {

using replay::EXIT_WRITE_FAILED;

#if defined(__EMSCRIPTEN__)
constexpr bool PAGE_BACKEND = true;  // a page keeps its results itself
#else
constexpr bool PAGE_BACKEND = false;
#endif

int refuse(const std::string& message, int code = 64) {
  std::fprintf(stderr, "algo: %s\n", message.c_str());
  return code;
}

// The window keeps a journal unless told otherwise; a headless run and a
// page only when asked.
std::string journal_file(const Options& options) {
  if (options.journal) return *options.journal == NO_JOURNAL ? std::string() : *options.journal;
  if (options.headless || PAGE_BACKEND) return "";
  const std::string data = platform::user_data_folder();
  return data.empty() ? std::string() : data + "/algo/journal.csv";
}

void describe_lesson(const Options& options, shell::Lesson& lesson) {
  lesson.journal = journal_file(options);
  lesson.pupil = options.pupil;
  lesson.ask_name = options.ask_name;
  lesson.part = options.part;
  if (lesson.journal.empty()) return;
  lesson.pupil_otherwise = platform::account_name();
  lesson.computer = platform::computer_name();
}

}  // namespace

int start_program(int argc, char** argv, shell::Lesson& lesson) {
  // Standard streams closed at the start would give their numbers to the
  // first files opened, and messages would land in them (in the trace).
  platform::system::prepare_process();
  Options options;
  std::string error;
  if (!parse_command_line(argc, argv, options, error))
    return refuse(error + "\nTry \"algo --help\" for the options.");
  if (options.help || options.version) {
    std::fputs((options.help ? help_text() : version_text()).c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      return refuse(std::string("cannot write to standard output: ") + std::strerror(errno),
                    EXIT_WRITE_FAILED);
    return 0;
  }

  replay::KeyScript script;
  if (!options.keys.empty()) {
    std::string text;
    if (!replay::read_key_script_file(options.keys, text, error) ||
        !replay::parse_key_script(text, options.keys, script, error))
      return refuse(error);
  }
  std::error_code ec;
  const std::filesystem::path shots_folder = platform::system::path_of(options.shots);
  if (!options.shots.empty() && !std::filesystem::is_directory(shots_folder, ec) &&
      !std::filesystem::create_directories(shots_folder, ec))
    return refuse("cannot make the shots folder \"" + options.shots + "\": " + ec.message(),
                  EXIT_WRITE_FAILED);

  platform::DisplayRequest display;
  display.headless = options.headless;
  display.start_subticks =
      platform::subticks_at_second(options.clock_seconds.value_or(DEFAULT_CLOCK_SECONDS));
  display.clock_seconds = options.clock_seconds;
  auto backend = platform::open_display(display, error);
  if (!backend) {
    std::fprintf(stderr, "algo: %s\n", error.c_str());
    return 1;
  }
  std::string problem;
  if (!options.trace.empty() &&
      !trace::open_trace_file(platform::system::path_of(options.trace), problem)) {
    backend->shutdown();
    return refuse("cannot write the trace file \"" + options.trace + "\": " + problem,
                  EXIT_WRITE_FAILED);
  }

  platform::install_machine(std::move(backend));
  std::optional<replay::ShotFolder> shots;
  if (!options.shots.empty()) shots = replay::ShotFolder{shots_folder, replay::write_shot};
  platform::machine().driver = std::make_unique<replay::ScriptedRun>(
      std::move(script), std::move(shots), options.linger_ticks.value_or(DEFAULT_LINGER_TICKS));
  platform::set_heap_limit(options.heap_limit);
  describe_lesson(options, lesson);
  return -1;
}

}  // namespace start
