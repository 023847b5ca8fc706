#include "start/start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/append_file.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/heap.h"
#include "platform/machine.h"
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

// A program started with standard input, output or error closed would give
// their numbers to the first files it opens, and its messages would land in
// them (in the trace): they are taken by /dev/null first.
void reserve_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
      }
    }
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
  lesson.class_address = options.class_address;
  if (!lesson.class_address.empty()) {
    // The outbox beside the journal, else where the journal would be.
    const std::filesystem::path journal(lesson.journal);
    const std::string data = platform::user_data_folder();
    lesson.class_folder = journal.has_parent_path()          ? journal.parent_path().string()
                          : !journal.empty() || data.empty() ? std::string(".")
                                                             : data + "/algo";
  }
  if (lesson.journal.empty() && lesson.class_address.empty()) return;
  lesson.pupil_otherwise = platform::account_name();
  lesson.computer = platform::computer_name();
}

}  // namespace

int start_program(int argc, char** argv, shell::Lesson& lesson) {
  reserve_standard_streams();
  // A reader that goes away is a write that fails (exit 74), not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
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
  if (!options.shots.empty() && !std::filesystem::is_directory(options.shots, ec) &&
      !std::filesystem::create_directories(options.shots, ec))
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
  if (!options.trace.empty() && !trace::open_trace_file(options.trace, problem)) {
    backend->shutdown();
    return refuse("cannot write the trace file \"" + options.trace + "\": " + problem,
                  EXIT_WRITE_FAILED);
  }

  platform::install_machine(std::move(backend));
  std::optional<replay::ShotFolder> shots;
  if (!options.shots.empty()) shots = replay::ShotFolder{options.shots, replay::write_shot};
  platform::machine().driver = std::make_unique<replay::ScriptedRun>(
      std::move(script), std::move(shots), options.linger_ticks.value_or(DEFAULT_LINGER_TICKS));
  platform::set_heap_limit(options.heap_limit);
  describe_lesson(options, lesson);
  return -1;
}

}  // namespace start
