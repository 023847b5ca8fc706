// Plays a parsed key script against a clock that runs on until it is done,
// throwing the typed keys away: what both key-script targets do with what
// the reader accepts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/keyboard.h"
#include "replay/key_script.h"

inline void play_script(replay::KeyScript script) {
  replay::ScriptPlayer player;
  player.load(std::move(script));
  platform::KeyBuffer keys;
  for (std::uint64_t now = 0; now < 4096 && !player.finished_at(); now += 8) {
    player.run(now, keys, platform::Poll::KEYS, [](const std::string&) {});
    while (keys.waiting()) keys.pop();
  }
}
