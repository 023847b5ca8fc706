// Key scripts (--keys): keys, waits and shots, carried out in order on the
// run's clock. The text format is described in the README (headless mode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace replay {

using platform::KeyBuffer;
using platform::Keystroke;

// One step in eight bytes, so that a long typed text stays small in memory.
struct ScriptStep {
  enum class Kind : std::uint8_t { KEY, WAIT, SHOT, IDLE };
  Kind kind = Kind::KEY;
  Keystroke key{};
  std::uint32_t value = 0;  // WAIT: ticks; SHOT: index into KeyScript::shot_names
};
static_assert(sizeof(ScriptStep) == 8);

struct KeyScript {
  std::vector<ScriptStep> steps;
  std::vector<std::string> shot_names;  // file names without ".png"
};

// The largest key script file read (a typed text of this size is 16M keys).
constexpr std::size_t KEY_SCRIPT_MAX_BYTES = 16 * 1024 * 1024;

// Reads a key script file: a regular file of at most KEY_SCRIPT_MAX_BYTES
// (a FIFO, device or folder is refused without waiting on it). False with a
// message naming the file otherwise.
bool read_key_script_file(const std::string& name, std::string& text, std::string& error);

// Parses a script (a UTF-8 byte-order mark at its start is skipped). On
// failure returns false with error naming the line:
// "keys.txt:3: unknown key name "Entr"".
bool parse_key_script(std::string_view text, std::string_view file_name, KeyScript& script,
                      std::string& error);

// Plays a script against a clock counted in sixteenths of a tick.
class ScriptPlayer {
 public:
  using ShotTaker = std::function<void(const std::string& name)>;

  void load(KeyScript script);
  // Carries the script out up to time now: waits that have passed, keys into
  // the buffer (while it has room), on a key poll that finds the buffer empty
  // the shots, and on one outside a pause the idles. The first call starts
  // the script's time.
  void run(std::uint64_t now, KeyBuffer& keys, platform::Poll poll, const ShotTaker& take_shot);
  bool started() const { return started_; }
  // When the last step was carried out, if it has been.
  std::optional<std::uint64_t> finished_at() const { return finished_at_; }
  // When the pending wait ends, if the script is waiting.
  std::optional<std::uint64_t> next_due() const;
  // The shots of the steps not carried out yet, in script order.
  std::vector<std::string> shots_not_taken() const;

 private:
  KeyScript script_;
  std::size_t next_ = 0;
  bool started_ = false;
  std::uint64_t origin_ = 0;   // clock at the start of the script
  std::uint64_t reached_ = 0;  // script time reached by the waits and idles passed
  std::optional<std::uint64_t> finished_at_;
};

}  // namespace replay
