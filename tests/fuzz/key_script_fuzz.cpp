// Fuzzes the key script reader and plays what it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  replay::KeyScript script;
  std::string error;
  if (!replay::parse_key_script(text, "fuzz.keys", script, error)) return 0;
  replay::ScriptPlayer player;
  player.load(std::move(script));
  platform::KeyBuffer keys;
  for (std::uint64_t now = 0; now < 4096 && !player.finished_at(); now += 8) {
    player.run(now, keys, true, [](const std::string&) {});
    while (keys.waiting()) keys.pop();
  }
  return 0;
}
