// The headless backend: the screen lives in memory and a virtual clock stands
// in for the timer. Time passes only while the program waits: every poll that
// finds no key and every reading of the tick count move the clock one step,
// or, once the program only waits, straight on to the first moment at which
// it can act otherwise (see Wakeup): the script's next step, the end of the
// linger, the next tick.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/backend.h"
#include "platform/clock.h"

namespace platform {

constexpr std::uint64_t HEADLESS_STEP = 1;  // sixteenths of a tick

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(std::uint64_t start_subticks) : clock_(start_subticks) {}

  std::uint64_t script_clock() override { return clock_; }
  TimeOfDay time_of_day() override { return time_of_day_of_subticks(clock_); }
  LocalDateTime local_date_time() override { return date_time_of_subticks(clock_); }
  void idle(const Wakeup& next) override {
    clock_ = std::max(clock_ + HEADLESS_STEP, next.key_only ? next.due.value_or(0) : 0);
  }
  std::uint32_t read_ticks(const Wakeup& next) override {
    std::uint64_t to = clock_ + HEADLESS_STEP;
    if (next.tick_change_from && !next.key_only &&
        ticks_of_subticks(clock_) == *next.tick_change_from) {
      const std::uint64_t next_tick = (clock_ / SUBTICKS_PER_TICK + 1) * SUBTICKS_PER_TICK;
      to = std::max(to, std::min(next_tick, next.due.value_or(next_tick)));
    }
    clock_ = to;
    return ticks_of_subticks(clock_);
  }
  bool lingers() const override { return true; }

  std::uint64_t clock() const { return clock_; }
  void advance(std::uint64_t subticks) { clock_ += subticks; }

 private:
  std::uint64_t clock_;
};

}  // namespace platform
