// The state behind platform.h that every backend shares: the screen and DAC,
// the keyboard buffer, the backend, and the driver of a scripted run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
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

// What the program does as a script is carried out: it reads the ticks, looks
// at the keys during a pause, or looks at them or waits for one otherwise
// (the program is idle when none is typed).
enum class Poll : std::uint8_t { TICKS, PAUSE_KEYS, KEYS };

// What a scripted run adds (the replay layer provides it): keys typed from a
// script, shots, and what is written when the run ends.
class Driver {
 public:
  virtual ~Driver() = default;
  // Carries the script out up to now on the script clock: keys into the
  // buffer and, on a key poll that finds the buffer empty, shots.
  virtual void run(std::uint64_t now, KeyBuffer& keys, Poll poll) = 0;
  // When the script next has something due, if it is waiting.
  virtual std::optional<std::uint64_t> next_due() const = 0;
  // When a run that ends by itself is over: the script done and the linger passed.
  virtual std::optional<std::uint64_t> ends_at() const = 0;
  // The run ends with code; shown is the graphics screen the user saw last.
  // Returns the code to end with: another one when what the run writes fails.
  virtual int on_end(int code, const Screen& shown) = 0;
};

struct Machine {
  Screen screen{{}, default_dac()};
  bool text_shown = true;
  // The graphics screen as it was when the text screen came back.
  std::optional<Screen> last_graphics;
  KeyBuffer keys;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Driver> driver;
  // The tick (of the run's clock, not wrapped) of the last reading of the
  // count: what wait_tick_change waits to leave.
  std::uint64_t last_tick = 0;
  // Unit tests: lines of the text screen are kept here instead of printed,
  // and the end of the run is handed to this instead of ending the process.
  std::vector<std::string>* text_lines = nullptr;
  std::vector<std::string>* reports = nullptr;  // what report() hands the page
  std::function<void(int code)> end_hook;
  void (*before_end)() = nullptr;
};

Machine& machine();
// Replaces the machine with a fresh one driven by the given backend.
void install_machine(std::unique_ptr<Backend> backend);

}  // namespace platform
