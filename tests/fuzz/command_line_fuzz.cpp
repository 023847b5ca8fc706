// Fuzzes the command line: the bytes split at NUL into arguments, and the
// whole input as a --clock value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "start/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args = {"algo"};
  for (std::size_t at = 0; at <= input.size() && args.size() < 64;) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    args.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  start::Options options;
  std::string error;
  if (start::parse_command_line(static_cast<int>(args.size()), argv.data(), options, error)) {
    if (options.clock_seconds && *options.clock_seconds >= 24 * 3600) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  if (const auto seconds = platform::parse_clock(input); seconds && *seconds >= 24 * 3600)
    __builtin_trap();
  return 0;
}
