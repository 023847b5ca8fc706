// What differs between the window and the headless run: the clocks, how
// waiting is done, and how the screen reaches the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

// The moments at which a waiting program can act otherwise, as the machine
// sees them from its polls: the first of them is as far as time may pass in
// one wait (the window sleeps until then; a virtual clock may jump there).
// A key, or an event from outside, ends every wait.
struct Wakeup {
  // On the script clock: the key script's next step, or the end of a run
  // that ends by itself.
  std::optional<std::uint64_t> due;
  // The program watches the tick count for a change from this tick (it reads
  // it again waiting for it to move: read_next_ticks): nothing changes for it
  // before the count moves.
  std::optional<std::uint32_t> tick_change_from;
  // Only a key can change what the program does: it waits in read_key, or
  // keeps polling the keys without looking at the clock.
  bool key_only = false;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The key script's clock in sixteenths of a tick; it never goes back.
  virtual std::uint64_t script_clock() = 0;
  virtual TimeOfDay time_of_day() = 0;
  // The computer's local date and time unless the backend keeps its own.
  virtual LocalDateTime local_date_time();
  // A JSON object for the page around the program; only a page takes it.
  virtual void report(std::string_view /*json*/) {}
  // Takes in what happened outside the program (window events) and shows
  // the screen if it changed.
  virtual void pump() {}
  // A key poll found no key: let time pass, at most until the first moment
  // at which the program can act otherwise (see Wakeup).
  virtual void idle(const Wakeup& next) = 0;
  // One reading of the tick count, letting time pass as a poll does (while
  // the program watches the count, until it changes or something is due).
  virtual std::uint32_t read_ticks(const Wakeup& next) = 0;
  // The program's hint that its next `ticks` tick waits are quiet (see
  // platform.h); a backend that runs on its own clock has no use for it.
  virtual void expect_quiet_ticks(std::uint32_t /*ticks*/) {}
  virtual void screen_mode_changed() {}
  virtual void text_line(const std::string& /*utf8*/) {}
  virtual void shutdown() {}
  // The run is over with this exit code, its output flushed. A backend that
  // cannot end its process (a web page) stops the program here for good.
  virtual void ended(int /*code*/) {}
  // Whether the run ends by itself once the script has run out.
  virtual bool lingers() const = 0;
  // Whether the process should end without running exit handlers: the
  // libraries under the window keep blocks that a leak check would report.
  virtual bool skip_exit_handlers() const { return false; }
};

}  // namespace platform
