// The command line of the program (see --help).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/heap.h"

namespace start {

using platform::DEFAULT_HEAP_BYTES;

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string keys, shots, trace;  // empty when not given
  std::optional<std::uint32_t> clock_seconds;
  std::optional<std::uint32_t> linger_ticks;
  std::size_t heap_limit = DEFAULT_HEAP_BYTES;
  std::optional<std::string> journal;  // a file, or "none"
  std::string pupil;                   // empty when not given
  bool ask_name = false;
  std::string roster;         // the class list file; empty when not given
  int part = 0;               // 0: the menu
  std::string class_address;  // --class, as the teacher's page shows it

  bool operator==(const Options&) const = default;
};

constexpr std::string_view NO_JOURNAL = "none";

constexpr std::uint32_t DEFAULT_CLOCK_SECONDS = 12 * 3600;
constexpr std::uint32_t DEFAULT_LINGER_TICKS = 300;

// The field of options that a flag (an option without a value, by its long
// name) sets; nullptr for any other name.
bool* flag_of(Options& options, std::string_view option);

// Reads options (as the command line gives them, without the program's name)
// on top of what options holds, later ones winning. False with a message for
// a bad one; unknown, when given, tells whether the option was one the
// program does not know.
bool parse_arguments(const std::vector<std::string>& args, Options& options, std::string& error,
                     bool* unknown = nullptr);
// What holds only for the options together; false with a message.
bool check_options(const Options& options, std::string& error);
// The command line alone: parse_arguments on fresh options, then check_options.
bool parse_command_line(int argc, char** argv, Options& options, std::string& error);
std::string help_text();
std::string version_text();

}  // namespace start
