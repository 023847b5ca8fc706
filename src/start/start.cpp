#include "start/start.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/append_file.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/settings_files.h"
#include "platform/stop_signals.h"
#include "platform/system/system.h"
#include "platform/text_file.h"
#include "replay/png.h"
#include "replay/scripted_run.h"
#include "start/command_line.h"
#include "start/settings.h"
#include "text/messages.h"
#include "trace/trace_sink.h"

namespace start {
namespace {

using replay::EXIT_WRITE_FAILED;
using text::fill;
using text::tr;

constexpr int EXIT_BAD_INPUT = 64;  // a bad command line, key script, class list or settings
constexpr int EXIT_NO_INPUT = 66;   // a class list or settings file that cannot be read
constexpr std::size_t SETTINGS_MAX_BYTES = 64 * 1024;
constexpr std::size_t ROSTER_MAX_BYTES = 64 * 1024;

#if defined(__EMSCRIPTEN__)
constexpr bool PAGE_BACKEND = true;  // a page keeps its results itself
#else
constexpr bool PAGE_BACKEND = false;
#endif

int refuse(const std::string& message, int code = EXIT_BAD_INPUT) {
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

// The translations beside the program in the build folder, else in the
// installed tree's locale folder relative to the program.
std::string locale_folder() {
  const std::string exe = platform::executable_folder();
  if (exe.empty()) return "";
  std::error_code ec;
  for (const auto& folder :
       {platform::system::path_of(exe) / "locale",
        (platform::system::path_of(exe) / ALGO_LOCALE_FROM_BIN).lexically_normal()})
    if (std::filesystem::is_directory(folder, ec)) return platform::system::utf8_of(folder);
  return "";
}

// The settings files onto options, the weakest first; -1 when all went well.
int read_settings(Options& options) {
  for (const std::string& file : platform::settings_files()) {
    std::string text, problem, error;
    // A file that is not there, or behind a folder this account may not
    // search, is passed by; a link loop is said, as an unreadable file is.
    std::error_code ec;
    const auto type = std::filesystem::status(platform::system::path_of(file), ec).type();
    if (type == std::filesystem::file_type::not_found || ec == std::errc::permission_denied)
      continue;
    switch (platform::read_text_file(file, SETTINGS_MAX_BYTES, text, problem)) {
      case platform::TextFile::READ:
        break;
      case platform::TextFile::CANNOT_READ:
        return refuse(fill(tr("cannot read the settings file \"%s\": %s"), {file, problem}),
                      EXIT_NO_INPUT);
      case platform::TextFile::TOO_BIG:
        return refuse(fill(tr("the settings file \"%s\" is larger than %s KB"),
                           {file, std::to_string(SETTINGS_MAX_BYTES / 1024)}));
    }
    std::vector<Setting> settings;
    std::vector<std::string> warnings;
    const bool good = parse_settings(text, file, settings, error) &&
                      apply_settings(settings, file, options, error, warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "algo: %s\n", w.c_str());
    if (!good) return refuse(error);
  }
  return -1;
}

// The class list of --roster; -1 when there is none or it was read.
int read_roster(const std::string& file, std::vector<shell::RosterEntry>& roster) {
  if (file.empty()) return -1;
  std::string text, problem, error;
  switch (platform::read_text_file(file, ROSTER_MAX_BYTES, text, problem)) {
    case platform::TextFile::READ:
      break;
    case platform::TextFile::CANNOT_READ:
      return refuse(fill(tr("cannot read the class list \"%s\": %s"), {file, problem}),
                    EXIT_NO_INPUT);
    case platform::TextFile::TOO_BIG:
      return refuse(fill(tr("the class list \"%s\" is larger than %s KB"),
                         {file, std::to_string(ROSTER_MAX_BYTES / 1024)}));
  }
  if (!shell::parse_roster(text, file, roster, error))
    return refuse(fill(tr("a bad class list: %s"), {error}));
  return -1;
}

void describe_lesson(const Options& options, shell::Lesson& lesson) {
  lesson.journal = journal_file(options);
  lesson.pupil = options.pupil;
  // A class list is there to pick the name from.
  lesson.ask_name = options.ask_name || !lesson.roster.empty();
  lesson.part = options.part;
  lesson.class_address = options.class_address;
  if (!lesson.class_address.empty()) {
    // The outbox in the account's own folder, where its journal is kept by
    // default: a journal in a folder the room shares would have every pupil's
    // account write one outbox that only its first writer may change.
    const std::string data = platform::user_data_folder();
    lesson.class_folder = data.empty() ? std::string(".") : data + "/algo";
  }
  if (lesson.journal.empty() && lesson.class_address.empty()) return;
  lesson.pupil_otherwise = platform::account_name();
  lesson.computer = platform::computer_name();
}

// Whether the trace would be written into the journal: two writers of one
// file, each waiting for the other's lock.
bool same_file(const std::string& trace, const std::string& journal) {
  if (trace.empty() || journal.empty()) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(platform::system::path_of(trace),
                                  platform::system::path_of(journal), ec))
    return true;
  const auto canonical = [](const std::string& path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(
               std::filesystem::absolute(platform::system::path_of(path), ignored), ignored)
        .lexically_normal();
  };
  return canonical(trace) == canonical(journal);
}

}  // namespace

int start_program(int argc, char** argv, shell::Lesson& lesson) {
  // Standard streams closed at the start would give their numbers to the
  // first files opened, and messages would land in them (in the trace).
  platform::system::prepare_process();
  text::init_messages(locale_folder());
  Options options;
  std::string error;
  if (const int rc = read_settings(options); rc >= 0) return rc;
  if (!parse_arguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), options,
                       error) ||
      !check_options(options, error))
    return refuse(error + "\n" + tr("Try \"algo --help\" for the options."));
  if (options.help || options.version) {
    std::fputs((options.help ? help_text() : version_text()).c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      return refuse(fill(tr("cannot write to standard output: %s"), {std::strerror(errno)}),
                    EXIT_WRITE_FAILED);
    return 0;
  }

  if (same_file(options.trace, journal_file(options)))
    return refuse(
        fill(tr("--trace and --journal name one file (\"%s\"): give each a file of its own"),
             {options.trace}) +
        "\n" + tr("Try \"algo --help\" for the options."));

  replay::KeyScript script;
  if (!options.keys.empty()) {
    std::string text;
    if (!replay::read_key_script_file(options.keys, text, error) ||
        !replay::parse_key_script(text, options.keys, script, error))
      return refuse(error);
  }
  if (const int rc = read_roster(options.roster, lesson.roster); rc >= 0) return rc;
  std::error_code ec;
  const std::filesystem::path shots_folder = platform::system::path_of(options.shots);
  if (!options.shots.empty() && !std::filesystem::is_directory(shots_folder, ec) &&
      !std::filesystem::create_directories(shots_folder, ec))
    return refuse(
        fill(tr("cannot make the shots folder \"%s\": %s"), {options.shots, ec.message()}),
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
    return refuse(fill(tr("cannot write the trace file \"%s\": %s"), {options.trace, problem}),
                  EXIT_WRITE_FAILED);
  }

  platform::install_machine(std::move(backend));
  // After the trace's own handlers, which a stop still ends through.
  platform::catch_stop_signals();
  std::optional<replay::ShotFolder> shots;
  if (!options.shots.empty()) shots = replay::ShotFolder{shots_folder, replay::write_shot};
  platform::machine().driver = std::make_unique<replay::ScriptedRun>(
      std::move(script), std::move(shots), options.linger_ticks.value_or(DEFAULT_LINGER_TICKS));
  platform::set_heap_limit(options.heap_limit);
  describe_lesson(options, lesson);
  return -1;
}

}  // namespace start
