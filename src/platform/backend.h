// What differs between the headless run, the window and the page: the
// clock, how sleeping is done, and how the screen reaches the user. What a
// wait waits for, and until when, the machine works out (wait.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;

  // The run's clock: sixteenths of a tick since a midnight, never going back.
  // The tick count and the key script's time are read from it.
  virtual std::uint64_t now() = 0;
  virtual TimeOfDay time_of_day() = 0;
  // The computer's local date and time unless the backend keeps its own.
  virtual LocalDateTime local_date_time();
  // A JSON object for the page around the program; only a page takes it.
  virtual void report(std::string_view /*json*/) {}
  // Takes in what happened outside the program (window events) and shows
  // the screen if it changed.
  virtual void pump() {}
  // A poll of the keys or a reading of the count that does not wait: a
  // virtual clock moves on by one step here, a real one has nothing to do.
  virtual void after_poll() {}
  // Sleeps until the clock reaches moment (none: no moment), or an event
  // comes (a key, a window event), whichever is first; the screen is shown
  // first if it changed. A virtual clock moves at least one step.
  virtual void wait_until(std::optional<std::uint64_t> moment) = 0;
  virtual void screen_mode_changed() {}
  virtual void text_line(const std::string& /*utf8*/) {}
  virtual void shutdown() {}
  // The run is over with this exit code, its output flushed. A backend that
  // cannot end its process (a web page) stops the program here for good.
  virtual void ended(int /*code*/) {}
  // Whether the run ends by itself once the key script has run out and its
  // linger has passed (headless); a window or a page stays with the user.
  virtual bool ends_after_script() const = 0;
  // Whether the process should end without running exit handlers: the
  // libraries under the window keep blocks that a leak check would report.
  virtual bool skip_exit_handlers() const { return false; }
};

}  // namespace platform
