/*
 * Turns arguments into an Options value and writes the texts of --help and --version.
 * parse_arguments walks the arguments once and stores each value straight into the Options it is
 * given, so values laid there earlier from settings files stay unless overridden. The settings
 * reader calls it too, with one "--key=value" at a time. check_options comes last, when every
 * source has been applied. On a refusal the message is in error, and what was stored before the
 * bad option is not rolled back.
 */
#include "start/command_line.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/clock.h"
#include "services/class_address.h"
#include "shell/lesson.h"
#include "text/cp866.h"
#include "text/messages.h"

#ifndef ALGO_VERSION
// Must be a string literal, quotes included, also when the build defines it: it is joined to
// neighbouring literals below.
#define ALGO_VERSION "1.0.0"
#endif

namespace start {

using platform::parse_clock;
using text::fill;
using text::tr;
namespace {

// The options that take no value, and what each sets.
struct Flag {
  std::string_view name;
  bool Options::*field;
};
// A row here makes a flag known to the command line and the settings files alike, since both ask
// flag_of. The help text is written by hand and needs its own line.
constexpr Flag FLAGS[] = {{"--help", &Options::help},
                          {"--version", &Options::version},
                          {"--headless", &Options::headless},
                          {"--ask-name", &Options::ask_name}};

// The whole text must be the number: "12x" is refused, though value already holds 12 by then.
// Leading spaces and "+" are refused, as is a number too large for T, and "-1" when T is unsigned.
template <typename T>
bool parse_number(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The pointer leads into the caller's options, so it is good only as long as that object lives.
bool* flag_of(Options& options, std::string_view option) {
  for (const Flag& f : FLAGS)
    if (f.name == option) return &(options.*f.field);
  return nullptr;
}

bool parse_arguments(const std::vector<std::string>& args, Options& options, std::string& error,
                     bool* unknown) {
  // Cleared first, so that a caller may reuse the variable from one call to the next.
  if (unknown) *unknown = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inline_value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const std::string name(arg);
    // An inline value wins, even an empty one. Otherwise the next argument is taken whatever it
    // looks like ("--keys --headless" names a file "--headless"), and ++i keeps the loop from
    // reading it again as an option.
    const auto value = [&](std::string_view& out) {
      if (inline_value) {
        out = *inline_value;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = fill(tr("%s needs a value"), {name});
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string_view v;
    if (bool* flag = flag_of(options, arg == "-h" ? "--help" : arg)) {
      // "--headless=yes" is refused here, which is why apply_settings deals with a flag's yes or
      // no before it would call this function.
      if (inline_value) {
        error = fill(tr("%s takes no value"), {name});
        return false;
      }
      *flag = true;
    } else if (arg == "--keys" || arg == "--shots" || arg == "--trace") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = fill(tr("%s needs a file name"), {name});
        return false;
      }
      (arg == "--keys" ? options.keys : arg == "--shots" ? options.shots : options.trace) = v;
    } else if (arg == "--clock") {
      if (!value(v)) return false;
      options.clock_seconds = parse_clock(v);
      if (!options.clock_seconds) {
        error = fill(tr("--clock needs a time of day as HH:MM:SS (got \"%s\")"), {v});
        return false;
      }
    } else if (arg == "--linger") {
      // Parsed into a local, so linger_ticks stays unset until a good number is there;
      // check_options goes by whether it is set.
      std::uint32_t ticks = 0;
      if (!value(v)) return false;
      if (!parse_number(v, ticks)) {
        error = fill(tr("--linger needs a number of ticks (got \"%s\")"), {v});
        return false;
      }
      options.linger_ticks = ticks;
    } else if (arg == "--journal" || arg == "--pupil" || arg == "--roster") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = fill(arg == "--pupil" ? tr("%s needs a name") : tr("%s needs a file name"), {name});
        return false;
      }
      if (arg == "--journal") {
        // "none" is stored like a file name. journal_file in start.cpp tells it from an unset
        // journal, which means the default place.
        options.journal = std::string(v);
      } else if (arg == "--roster") {
        options.roster = v;
      } else if (!cp866::valid_utf8(v)) {
        // The trace's JSON and the journal are UTF-8 text.
        error = tr("--pupil needs a name in UTF-8 (the one given holds bytes that are not)");
        return false;
      } else {
        options.pupil = v;
      }
    } else if (arg == "--part") {
      if (!value(v)) return false;
      // parse_number writes straight into options.part, so a refused number may remain there. 0,
      // which stands for the menu, cannot be asked for.
      if (!parse_number(v, options.part) || options.part < 1 ||
          options.part > shell::EXERCISE_COUNT) {
        error = fill(tr("--part needs an exercise number from 1 to %s (got \"%s\")"),
                     {std::to_string(shell::EXERCISE_COUNT), v});
        return false;
      }
    } else if (arg == "--class") {
      // Parsed only as a check; what is kept is the text as given.
      services::ClassAddress address;
      if (!value(v)) return false;
      if (!services::parse_class_address(v, address)) {
        error = fill(tr("--class needs the address the teacher's page shows, "
                        "http://HOST:PORT/?class=CODE (got \"%s\")"),
                     {v});
        return false;
      }
      options.class_address = v;
    } else if (arg == "--heap-limit") {
      if (!value(v)) return false;
      // Any number that fits size_t passes, 0 included.
      if (!parse_number(v, options.heap_limit)) {
        error = fill(tr("--heap-limit needs a number of bytes (got \"%s\")"), {v});
        return false;
      }
    } else {
      error = fill(tr("unknown option \"%s\""), {name});
      // Set only here: a known option with a bad value leaves it false. apply_settings relies on
      // this to pass by a strange key with a warning but refuse a bad value.
      if (unknown) *unknown = true;
      return false;
    }
  }
  return true;
}

// Looks at the finished options, so a linger in a settings file and --headless on the command line
// agree, whichever was read first. Being set is what counts: without --headless, "--linger 0" is
// refused too.
bool check_options(const Options& options, std::string& error) {
  // The window's and the page's clock can be set too (a demo that deals
  // the same); only a headless run ends by itself.
  if (!options.headless && options.linger_ticks) {
    error = tr("--linger works only with --headless");
    return false;
  }
  return true;
}

bool parse_command_line(int argc, char** argv, Options& options, std::string& error) {
  options = Options{};
  // With argc 0 the minimum makes the range empty instead of starting past its end. A parsing
  // failure skips check_options, so its message stays in error.
  return parse_arguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), options,
                         error) &&
         check_options(options, error);
}

// Ends in a line break of its own, since start_program prints it with fputs, which adds none.
std::string version_text() { return "Алгоритмы " ALGO_VERSION "\n"; }

// Pieces with %s go through fill, their values listed in the order of the marks; the others are
// only translated. The exercise count and the heap default come from their constants, but "default
// 300", "12:00:00" and the exit codes are typed into the text: a change to DEFAULT_LINGER_TICKS,
// DEFAULT_CLOCK_SECONDS or a code must be made here as well.
std::string help_text() {
  return fill(tr("%s: exercises about algorithms for schoolchildren.\n"
                 "\n"
                 "Usage: algo [OPTION]...\n"
                 "The pictures come from algo.res: the one in the current folder, else the\n"
                 "one beside the program, else the one of the installed tree (share/algo).\n"
                 "Settings are read first from algo/settings.ini in $XDG_CONFIG_DIRS\n"
                 "(/etc/xdg) and $XDG_CONFIG_HOME (~/.config): \"key = value\" lines, each\n"
                 "key the name of an option (ask-name = yes); the command line wins.\n"
                 "\n"),
              {"Алгоритмы " ALGO_VERSION}) +
         tr("  --help               show this help and exit\n"
            "  --version            show the version and exit\n"
            "  --headless           run without a window: the screen stays in memory and a\n"
            "                       virtual clock runs while the program waits\n"
            "  --keys FILE          type the keys of the key script FILE (in the window they\n"
            "                       are replayed in real time, then the keyboard takes over)\n"
            "  --shots DIR          save the screens the script asks for, and final.png at\n"
            "                       the end, as PNG files in DIR\n"
            "  --trace FILE         write a log of what the program draws, one JSON object\n"
            "                       per line, to FILE\n"
            "  --clock HH:MM:SS     the time of day at start (headless: default 12:00:00;\n"
            "                       in the window it then follows the ticks, so that a key\n"
            "                       script deals the same every time)\n"
            "  --linger N           headless: how many ticks the run goes on after the key\n"
            "                       script has run out (default 300); then it ends with 124\n") +
         fill(tr("  --journal FILE       add each result as a line to the CSV journal FILE\n"
                 "                       (\"none\": keep none); the window keeps one in\n"
                 "                       $XDG_DATA_HOME/algo/journal.csv (~/.local/share/algo)\n"
                 "                       unless told otherwise, a headless run only when asked\n"
                 "  --pupil NAME         the pupil's name for the journal and the trace (else the\n"
                 "                       account's full name, else its login)\n"
                 "  --ask-name           ask the pupil's name on a start screen before the menu\n"
                 "  --roster FILE        the class list (UTF-8, one pupil a line) to pick the\n"
                 "                       name from on the start screen\n"
                 "  --part N             start straight in exercise N (1 to %s); after its last\n"
                 "                       grade, \"%s\" plays it again\n"),
              {std::to_string(shell::EXERCISE_COUNT), "Пройти ещё раз"}) +
         tr("  --class ADDRESS      send each result and judged answer to the teacher's class\n"
            "                       server too (the address its page shows,\n"
            "                       http://HOST:PORT/?class=CODE); what it has not taken\n"
            "                       waits in class-outbox.jsonl in the account's data folder\n") +
         fill(tr("  --heap-limit BYTES   the memory its buffers may take (default %s);\n"
                 "                       when one does not fit, the program ends at once,\n"
                 "                       without a message, with exit code 0\n"
                 "\n"
                 "In the window, Alt+Enter or F11 switches fullscreen on and off.\n"
                 "Exit status: 0 normally, the I/O error code when algo.res cannot be read,\n"
                 "64 for a bad command line, key script, class list or settings file, 66\n"
                 "when the class list or a settings file cannot be read, 1 when no window\n"
                 "can be opened or the display connection is lost, 124 when a headless run\n"
                 "outlives its key script, 74 when the trace or a shot cannot be written.\n"),
              {std::to_string(DEFAULT_HEAP_BYTES)});
}

}  // namespace start
