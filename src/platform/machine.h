// The state behind platform.h that both backends share: the screen and DAC,
// the keyboard buffer, the key script, shots and the end of the run.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace platform {

struct Screen {
  std::array<std::uint8_t, SCREEN_BYTES> pixels{};
  std::array<std::uint8_t, DAC_REGISTERS * 3> dac{};
};

// The DAC before the program loads it: the 16 colours of the text mode, the
// rest black (as the VGA default leaves register 255).
std::array<std::uint8_t, DAC_REGISTERS * 3> default_dac();

struct Machine {
  Screen screen{{}, default_dac()};
  bool text_shown = true;
  // The graphics screen as it was when the text screen came back.
  std::optional<Screen> last_graphics;
  KeyBuffer keys;
  ScriptPlayer script;
  std::optional<std::filesystem::path> shots_dir;
  std::uint32_t linger_ticks = 300;
  std::unique_ptr<Backend> backend;
  // Unit tests: lines of the text screen are kept here instead of printed,
  // and the end of the run is handed to this instead of ending the process.
  std::vector<std::string>* text_lines = nullptr;
  std::function<void(int code)> end_hook;
};

Machine& machine();
// Replaces the machine with a fresh one driven by the given backend.
void install_machine(std::unique_ptr<Backend> backend);

// Saves the screen as NAME.png in the shots folder and traces it.
void save_shot(const std::string& name, const Screen& screen);

}  // namespace platform
