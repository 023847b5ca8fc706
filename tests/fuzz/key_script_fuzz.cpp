// Fuzzes the key script reader and plays what it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "play_script.h"
#include "replay/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  replay::KeyScript script;
  std::string error;
  if (!replay::parse_key_script(text, "fuzz.keys", script, error)) return 0;
  play_script(std::move(script));
  return 0;
}
