// The headless backend: the screen lives in memory and a virtual clock stands
// in for the timer. Time passes only while the program polls or waits: every
// poll that finds no key and every reading of the tick count move the clock
// one step, and a wait moves it straight on to its end, or to the key
// script's next step if that comes first (wait.h).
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

  std::uint64_t now() override { return clock_; }
  TimeOfDay time_of_day() override { return time_of_day_of_subticks(clock_); }
  LocalDateTime local_date_time() override { return date_time_of_subticks(clock_); }
  void after_poll() override { clock_ += HEADLESS_STEP; }
  void wait_until(std::optional<std::uint64_t> moment) override {
    clock_ = std::max(clock_ + HEADLESS_STEP, moment.value_or(0));
  }
  bool ends_after_script() const override { return true; }

  std::uint64_t clock() const { return clock_; }
  void advance(std::uint64_t subticks) { clock_ += subticks; }

 private:
  std::uint64_t clock_;
};

}  // namespace platform
