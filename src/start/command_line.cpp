#include "start/command_line.h"

#include <charconv>
#include <string_view>

#include "platform/clock.h"
#include "services/class_address.h"
#include "shell/lesson.h"

#ifndef ALGO_VERSION
#define ALGO_VERSION "1.0.0"
#endif

namespace start {

using platform::parse_clock;
namespace {

template <typename T>
bool parse_number(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool parse_command_line(int argc, char** argv, Options& options, std::string& error) {
  options = Options{};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string_view> inline_value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const auto value = [&](std::string_view& out) {
      if (inline_value) {
        out = *inline_value;
        return true;
      }
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    const auto flag = [&](bool& out) {
      if (inline_value) {
        error = std::string(arg) + " takes no value";
        return false;
      }
      out = true;
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      if (!flag(options.help)) return false;
    } else if (arg == "--version") {
      if (!flag(options.version)) return false;
    } else if (arg == "--headless") {
      if (!flag(options.headless)) return false;
    } else if (arg == "--keys" || arg == "--shots" || arg == "--trace") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = std::string(arg) + " needs a file name";
        return false;
      }
      (arg == "--keys" ? options.keys : arg == "--shots" ? options.shots : options.trace) = v;
    } else if (arg == "--clock") {
      if (!value(v)) return false;
      options.clock_seconds = parse_clock(v);
      if (!options.clock_seconds) {
        error = "--clock needs a time of day as HH:MM:SS (got \"" + std::string(v) + "\")";
        return false;
      }
    } else if (arg == "--linger") {
      std::uint32_t ticks = 0;
      if (!value(v)) return false;
      if (!parse_number(v, ticks)) {
        error = "--linger needs a number of ticks (got \"" + std::string(v) + "\")";
        return false;
      }
      options.linger_ticks = ticks;
    } else if (arg == "--journal" || arg == "--pupil") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = std::string(arg) + (arg == "--journal" ? " needs a file name" : " needs a name");
        return false;
      }
      if (arg == "--journal")
        options.journal = std::string(v);
      else
        options.pupil = v;
    } else if (arg == "--ask-name") {
      if (!flag(options.ask_name)) return false;
    } else if (arg == "--part") {
      if (!value(v)) return false;
      if (!parse_number(v, options.part) || options.part < 1 ||
          options.part > shell::EXERCISE_COUNT) {
        error = "--part needs an exercise number from 1 to 6 (got \"" + std::string(v) + "\")";
        return false;
      }
    } else if (arg == "--class") {
      services::ClassAddress address;
      if (!value(v)) return false;
      if (!services::parse_class_address(v, address)) {
        error =
            "--class needs the address the teacher's page shows, http://HOST:PORT/?class=CODE "
            "(got \"" +
            std::string(v) + "\")";
        return false;
      }
      options.class_address = v;
    } else if (arg == "--heap-limit") {
      if (!value(v)) return false;
      if (!parse_number(v, options.heap_limit)) {
        error = "--heap-limit needs a number of bytes (got \"" + std::string(v) + "\")";
        return false;
      }
    } else {
      error = "unknown option \"" + std::string(arg) + "\"";
      return false;
    }
  }
  // The window's and the page's clock can be set too (a demo that deals
  // the same); only a headless run ends by itself.
  if (!options.headless && options.linger_ticks) {
    error = "--linger works only with --headless";
    return false;
  }
  return true;
}

std::string version_text() { return "Алгоритмы " ALGO_VERSION "\n"; }

std::string help_text() {
  return std::string("Алгоритмы " ALGO_VERSION) +
         ": exercises about algorithms for schoolchildren.\n"
         "\n"
         "Usage: algo [OPTION]...\n"
         "The pictures come from algo.res: the one in the current folder, else the\n"
         "one beside the program, else the one of the installed tree (share/algo).\n"
         "\n"
         "  --help               show this help and exit\n"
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
         "                       script has run out (default 300); then it ends with 124\n"
         "  --journal FILE       add each result as a line to the CSV journal FILE\n"
         "                       (\"none\": keep none); the window keeps one in\n"
         "                       $XDG_DATA_HOME/algo/journal.csv (~/.local/share/algo)\n"
         "                       unless told otherwise, a headless run only when asked\n"
         "  --pupil NAME         the pupil's name for the journal and the trace (else the\n"
         "                       account's full name, else its login)\n"
         "  --ask-name           ask the pupil's name on a start screen before the menu\n"
         "  --part N             start straight in exercise N (1 to 6); after its last\n"
         "                       grade, \"Пройти ещё раз\" plays it again\n"
         "  --class ADDRESS      send each result and judged answer to the teacher's class\n"
         "                       server too (the address its page shows,\n"
         "                       http://HOST:PORT/?class=CODE); what it has not taken\n"
         "                       waits in class-outbox.jsonl beside the journal\n"
         "  --heap-limit BYTES   the memory its buffers may take (default " +
         std::to_string(DEFAULT_HEAP_BYTES) +
         ");\n"
         "                       when one does not fit, the program ends at once,\n"
         "                       without a message, with exit code 0\n"
         "\n"
         "In the window, Alt+Enter or F11 switches fullscreen on and off.\n"
         "Exit status: 0 normally, the I/O error code when algo.res cannot be read,\n"
         "64 for a bad command line or key script, 1 when no window can be opened or\n"
         "the display connection is lost, 124 when a headless run outlives its key\n"
         "script, 74 when the trace or a shot cannot be written.\n";
}

}  // namespace start
