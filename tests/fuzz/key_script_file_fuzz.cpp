// Fuzzes the reading of key script files: the input written to a file, read
// back through the size and kind checks, parsed and played.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "play_script.h"
#include "replay/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("algo-key-script-fuzz-" + std::to_string(getpid())))
                                      .string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string text, error;
  if (!replay::read_key_script_file(path, text, error)) __builtin_trap();  // a small regular file
  if (text.size() != size) __builtin_trap();
  replay::KeyScript script;
  if (!replay::parse_key_script(text, path, script, error)) return 0;
  for (const replay::ScriptStep& step : script.steps)
    if (step.kind == replay::ScriptStep::Kind::SHOT && step.value >= script.shot_names.size())
      __builtin_trap();
  play_script(std::move(script));
  return 0;
}
