// Fuzzes the settings file: the input parsed as settings.ini and put onto
// the options the command line then gets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "start/command_line.h"
#include "start/settings.h"

namespace {

bool control_in(std::string_view s) {
  for (char c : s)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7F') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<start::Setting> settings;
  std::string error;
  if (!start::parse_settings(input, "s.ini", settings, error)) {
    if (error.empty() || !settings.empty()) __builtin_trap();  // a refusal says why
    return 0;
  }
  int line = 0;
  for (const start::Setting& s : settings) {
    if (s.line <= line) __builtin_trap();  // in the file's order, each named by its line
    line = s.line;
    if (s.key.empty() || s.key.find_first_of(" \t=") != std::string::npos) __builtin_trap();
    // No line end or other control byte reaches a file name or a name.
    if (control_in(s.key) || control_in(s.value)) __builtin_trap();
  }
  start::Options once;
  std::vector<std::string> warnings;
  if (!start::apply_settings(settings, "s.ini", once, error, warnings)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // The later of two settings wins, so the same file twice is the file once.
  start::Options twice;
  if (!start::apply_settings(settings, "s.ini", twice, error, warnings) ||
      !start::apply_settings(settings, "s.ini", twice, error, warnings) || !(once == twice))
    __builtin_trap();
  // And a file read after it decides each setting it names again.
  std::vector<start::Setting> undone;
  for (const start::Setting& s : settings)
    if (s.key == "ask-name" || s.key == "headless") undone.push_back({s.key, "no", s.line});
  if (!start::apply_settings(undone, "t.ini", twice, error, warnings)) __builtin_trap();
  for (const start::Setting& s : undone)
    if ((s.key == "ask-name" && twice.ask_name) || (s.key == "headless" && twice.headless))
      __builtin_trap();
  if (!start::check_options(once, error) && error.empty()) __builtin_trap();
  return 0;
}
