// The driver of a run with the scripting options: it types the key script,
// takes the shots and, when the run ends, the final shot and the trace's
// exit event.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "replay/key_script.h"

namespace replay {

// The exit code of a run whose trace or shot cannot be written.
constexpr int EXIT_WRITE_FAILED = 74;

// Where shots go and how one becomes a file (write_shot of replay/png.h, kept
// out of this file so that a run without shots needs no zlib).
struct ShotFolder {
  std::filesystem::path dir;
  bool (*write)(const std::filesystem::path& file, const platform::Screen& screen);
};

class ScriptedRun final : public platform::Driver {
 public:
  // shots: where shots and final.png go (none without it); a run that
  // ends by itself does so linger_ticks after the script has run out.
  ScriptedRun(KeyScript script, std::optional<ShotFolder> shots, std::uint32_t linger_ticks);
  ScriptedRun(const ScriptedRun&) = delete;  // the shot taker holds this
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  void run(std::uint64_t now, platform::KeyBuffer& keys, platform::Poll poll) override;
  std::optional<std::uint64_t> next_due() const override { return player_.next_due(); }
  std::optional<std::uint64_t> ends_at() const override;
  int on_end(int code, const platform::Screen& shown) override;

  // Replaces the script (tests load one after the start).
  void load(KeyScript script) { player_.load(std::move(script)); }

 private:
  // Saves the screen as NAME.png in the shots folder and traces it; false
  // (with a message) when the file cannot be written.
  bool save_shot(const std::string& name, const platform::Screen& screen) const;

  ScriptPlayer player_;
  std::optional<ShotFolder> shots_;
  std::uint32_t linger_ticks_;
  mutable bool shot_failed_ = false;
  // Made once: the script is polled all the time.
  ScriptPlayer::ShotTaker take_shot_;
};

}  // namespace replay
