// Key scripts (--keys): keys, waits and shots, carried out in order on the
// run's clock. The text format is described in the README (headless mode).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace replay {

using platform::KeyBuffer;
using platform::Keystroke;

struct ScriptStep {
  enum class Kind : std::uint8_t { KEY, WAIT, SHOT };
  Kind kind = Kind::KEY;
  Keystroke key{};
  std::uint32_t ticks = 0;  // WAIT
  std::string name;         // SHOT: the file name without ".png"
  int line = 0;
};

using KeyScript = std::vector<ScriptStep>;

// Parses a script. On failure returns false with error naming the line:
// "keys.txt:3: unknown key name "Entr"".
bool parse_key_script(std::string_view text, std::string_view file_name, KeyScript& script,
                      std::string& error);

// Plays a script against a clock counted in sixteenths of a tick.
class ScriptPlayer {
 public:
  using ShotTaker = std::function<void(const std::string& name)>;

  void load(KeyScript script);
  // Carries the script out up to time now: waits that have passed, keys into
  // the buffer (while it has room), and, on a key poll that finds the buffer
  // empty, the shots. The first call starts the script's time.
  void run(std::uint64_t now, KeyBuffer& keys, bool key_poll, const ShotTaker& take_shot);
  bool started() const { return started_; }
  // When the last step was carried out, if it has been.
  std::optional<std::uint64_t> finished_at() const { return finished_at_; }
  // When the pending wait ends, if the script is waiting.
  std::optional<std::uint64_t> next_due() const;

 private:
  KeyScript steps_;
  std::size_t next_ = 0;
  bool started_ = false;
  std::uint64_t origin_ = 0;   // clock at the start of the script
  std::uint64_t reached_ = 0;  // script time reached by the waits passed
  std::optional<std::uint64_t> finished_at_;
};

}  // namespace replay
