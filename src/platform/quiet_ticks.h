// The tick count a real-time backend hands the program through a quiet
// stretch: the tick waits, with key polls between them, that the program has
// announced with expect_quiet_ticks and during which it draws nothing. The
// backend sleeps through the stretch in one wait and then hands the program
// the ticks it slept through, one per wait and at once, so the program sees
// every tick in order. Keys that came meanwhile are held back until the
// program's count has passed the tick in which they came: the program polls
// at the start of each tick, so in real time it would have found them at the
// first poll after that tick, and that is where it finds them now. A key
// wakes the sleep, so the catch-up to it takes no time the pupil could see;
// without one the stretch ends at its real time.
//
// The rules, kept small on purpose:
// - A reading that waits for the count to move (Wakeup::tick_change_from)
//   sleeps to the end of the stretch when the stretch has ticks left, nothing
//   is behind, held or waiting in the buffer. Any other reading never sleeps
//   here and never moves the count on.
// - Behind the real count, each reading that waits for a change gets the next
//   tick at once; the others get the tick already handed out.
// - The stretch is over (plain real time from then on) when the catch-up is
//   done, when a key enters the buffer, when its ticks are used, when the
//   program waits for a key alone, or when the backend calls leave() because
//   the program did something else (it changed the screen mode or read the
//   time of day). A reading or a poll that finds the frame buffer, the DAC or
//   the screen mode changed since the announcement leaves too: the program
//   has drawn. Leaving while behind hands out the real count at once.
// - Held keys keep their order, and later keys queue behind them; a wait for
//   a key alone lets them all in.
// - The key script's clock stands still from the sleep until the program's
//   count has passed the tick in which the sleep ended, so that a scripted
//   key due meanwhile is typed where a real one would have been found.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace platform {

// Tick changes from the count from to the count to, forward across midnight;
// 0 when to lies behind from (a clock set back).
constexpr std::uint32_t ticks_between(std::uint32_t from, std::uint32_t to) {
  const std::uint32_t d = (to + TICKS_PER_DAY - from) % TICKS_PER_DAY;
  return d > TICKS_PER_DAY / 2 ? 0 : d;
}
static_assert(ticks_between(TICKS_PER_DAY - 1, 1) == 2 && ticks_between(5, 3) == 0);

class QuietTicks {
 public:
  // What the backend provides: its real count and its two waits.
  class Clock {
   public:
    virtual ~Clock() = default;
    virtual std::uint32_t real_ticks() = 0;
    // Sleeps until the real count has moved ticks times from from, at the
    // latest after that long; earlier when a key arrives (the backend hands
    // it to key()) or when next.due comes. Window events are taken meanwhile.
    virtual void sleep_quietly(std::uint32_t from, std::uint32_t ticks, const Wakeup& next) = 0;
    // The plain wait of a reading until the count leaves *next.tick_change_from.
    virtual void sleep_until_change(const Wakeup& next) = 0;
  };

  explicit QuietTicks(Clock& clock) : clock_(clock) {}

  // The program announces that its next `ticks` tick changes are quiet.
  void expect(std::uint32_t ticks, const Machine& m);
  // The program did something other than poll keys and read ticks.
  void leave();
  // A stretch is announced or its ticks are being handed out.
  bool active() const { return remaining_ > 0 || lagging_; }

  // One reading of the tick count: sleeps or waits as the rules say, and lets
  // in the held keys whose tick the count has passed.
  std::uint32_t read(const Wakeup& next, Machine& m);
  // A key poll found the buffer empty: lets in the held keys whose time has come.
  void poll(const Wakeup& next, Machine& m);
  // A key from the keyboard, now: into the buffer, or held back.
  void key(Keystroke k, KeyBuffer& keys);
  // The key script's clock, given the real one (which never goes back).
  std::uint64_t script_clock(std::uint64_t real);
  bool script_clock_stands() const { return lagging_ || woke_in_; }

  // For tests and the window's own checks.
  bool behind() const { return lagging_; }
  std::size_t held() const { return held_.size(); }

 private:
  struct Held {
    Keystroke key;
    std::uint32_t tick;  // the real count when it came
  };

  // Ticks the count has moved since base_, as far as this stretch goes.
  std::uint32_t steps_to(std::uint32_t real) const {
    const std::uint32_t d = ticks_between(base_, real);
    return d < limit_ ? d : limit_;
  }
  void notice_drawing(const Machine& m);
  void deliver(Keystroke k, KeyBuffer& keys);
  void release(std::uint32_t real, KeyBuffer& keys);
  void stop_lagging();

  Clock& clock_;
  std::uint32_t remaining_ = 0;           // tick changes left in the stretch
  bool lagging_ = false;                  // the count handed out runs behind the real one
  std::uint32_t base_ = 0;                // the count when the sleep began
  std::uint32_t limit_ = 0;               // the ticks the sleep may have covered
  std::uint32_t steps_ = 0;               // ticks handed out since base_
  std::optional<std::uint32_t> woke_in_;  // the real count when the sleep ended
  std::uint64_t script_clock_ = 0;        // the last value handed out
  std::deque<Held> held_;
  Screen screen_{};  // the screen when the stretch was announced
  bool text_shown_ = false;
};

}  // namespace platform
