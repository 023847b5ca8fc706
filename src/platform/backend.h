// What differs between the window and the headless run: the clocks, how
// waiting is done, and how the screen reaches the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;

  // The key script's clock in sixteenths of a tick; it never goes back.
  virtual std::uint64_t script_clock() = 0;
  virtual TimeOfDay time_of_day() = 0;
  // Takes in what happened outside the program (window events) and shows
  // the screen if it changed.
  virtual void pump() {}
  // A key poll found no key: let time pass, at most until wake_at on the
  // script clock. wake_at is the first moment anything can change for the
  // program: the script's next step or the end of the run while it only
  // waits for a key, the next step of the clock when it may look at the
  // clock next; none when nothing is due.
  virtual void idle(std::optional<std::uint64_t> wake_at) = 0;
  // One reading of the tick count, letting time pass until the count
  // changes, at most until wake_at (as for idle).
  virtual std::uint32_t read_ticks(std::optional<std::uint64_t> wake_at) = 0;
  virtual void screen_mode_changed() {}
  virtual void text_line(const std::string& /*utf8*/) {}
  virtual void shutdown() {}
  // Whether the run ends by itself once the script has run out.
  virtual bool lingers() const = 0;
  // Whether the process should end without running exit handlers: the
  // libraries under the window keep blocks that a leak check would report.
  virtual bool skip_exit_handlers() const { return false; }
};

}  // namespace platform
