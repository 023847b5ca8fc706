// The headless backend: the screen lives in memory and a virtual clock stands
// in for the timer. Time passes only while the program waits: every poll that
// finds no key and every reading of the tick count move the clock one step.
#pragma once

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
  void idle(const Wakeup& /*next*/) override { clock_ += HEADLESS_STEP; }
  std::uint32_t read_ticks(const Wakeup& /*next*/) override {
    clock_ += HEADLESS_STEP;
    return ticks_of_subticks(clock_);
  }
  bool lingers() const override { return true; }

  std::uint64_t clock() const { return clock_; }
  void advance(std::uint64_t subticks) { clock_ += subticks; }

 private:
  std::uint64_t clock_;
};

}  // namespace platform
