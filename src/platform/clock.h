// Conversions between the time of day and the PC timer's tick count.
// Virtual time (headless runs, key scripts) runs in sixteenths of a tick.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace platform {

constexpr std::uint64_t SUBTICKS_PER_TICK = 16;
constexpr std::uint64_t SUBTICKS_PER_DAY = TICKS_PER_DAY * SUBTICKS_PER_TICK;
constexpr std::uint64_t MICROSECONDS_PER_DAY = 86'400'000'000;

// The timer input clock divided by the 65536 counts of one tick.
constexpr std::uint64_t TIMER_HZ = 1'193'180;
constexpr std::uint64_t TIMER_DIVISOR = 65'536;

// The tick count at a time of day. The timer's day of 1573040 ticks ends a
// little before midnight; the last moments of the day read as its last tick.
constexpr std::uint32_t ticks_at_microseconds(std::uint64_t us_since_midnight) {
  const std::uint64_t t = us_since_midnight * TIMER_HZ / (TIMER_DIVISOR * 1'000'000);
  return t >= TICKS_PER_DAY ? TICKS_PER_DAY - 1 : static_cast<std::uint32_t>(t);
}

// The first microsecond at which the tick count reads tick, counted from a
// midnight: counts from TICKS_PER_DAY on lie in the days after it (the last
// tick of a day lasts until midnight).
constexpr std::uint64_t microseconds_at_tick(std::uint64_t tick) {
  const std::uint64_t in_day = tick % TICKS_PER_DAY;
  return tick / TICKS_PER_DAY * MICROSECONDS_PER_DAY +
         (in_day * TIMER_DIVISOR * 1'000'000 + TIMER_HZ - 1) / TIMER_HZ;
}

constexpr TimeOfDay time_of_day_at_microseconds(std::uint64_t us) {
  us %= MICROSECONDS_PER_DAY;
  const auto hundredths = us / 10'000;
  return {static_cast<int>(hundredths / 360'000), static_cast<int>(hundredths / 6'000 % 60),
          static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100)};
}

// Virtual time: sixteenths of a tick since the first midnight of the run.
constexpr std::uint32_t ticks_of_subticks(std::uint64_t subticks) {
  return static_cast<std::uint32_t>(subticks / SUBTICKS_PER_TICK % TICKS_PER_DAY);
}

constexpr TimeOfDay time_of_day_of_subticks(std::uint64_t subticks) {
  const std::uint64_t in_day = subticks % SUBTICKS_PER_DAY;
  return time_of_day_at_microseconds(in_day * TIMER_DIVISOR * 1'000'000 /
                                     (SUBTICKS_PER_TICK * TIMER_HZ));
}

// A real moment (microseconds since a midnight) on a run's clock of
// sixteenths of a tick, rounded down; and how long a number of them lasts.
constexpr std::uint64_t subticks_at_microseconds(std::uint64_t us) {
  return us * SUBTICKS_PER_TICK * TIMER_HZ / (TIMER_DIVISOR * 1'000'000);
}
constexpr std::uint64_t microseconds_of_subticks(std::uint64_t subticks) {
  return (subticks * TIMER_DIVISOR * 1'000'000 + SUBTICKS_PER_TICK * TIMER_HZ - 1) /
         (SUBTICKS_PER_TICK * TIMER_HZ);
}

// The first sixteenth of a tick that reads back as the given second, so
// that a clock set to 12:00:00 shows 12:00:00 and not 11:59:59.
constexpr std::uint64_t subticks_at_second(std::uint32_t seconds_since_midnight) {
  return (seconds_since_midnight * SUBTICKS_PER_TICK * TIMER_HZ + TIMER_DIVISOR - 1) /
         TIMER_DIVISOR;
}

static_assert(ticks_at_microseconds(MICROSECONDS_PER_DAY - 1) == TICKS_PER_DAY - 1);
static_assert(ticks_at_microseconds(1'000'000) == 18);
static_assert(ticks_at_microseconds(microseconds_at_tick(1000)) == 1000);
static_assert(ticks_at_microseconds(microseconds_at_tick(1000) - 1) == 999);
static_assert(microseconds_at_tick(TICKS_PER_DAY) == MICROSECONDS_PER_DAY);
static_assert(ticks_of_subticks(SUBTICKS_PER_DAY) == 0);
static_assert(subticks_at_microseconds(microseconds_of_subticks(12345)) == 12345);
static_assert(time_of_day_of_subticks(subticks_at_second(12 * 3600)).hour == 12);
static_assert(time_of_day_of_subticks(subticks_at_second(12 * 3600)).minute == 0);

// The virtual clock as a date and time; its first day is 2000-01-01.
LocalDateTime date_time_of_subticks(std::uint64_t subticks);
// The seconds of a span of virtual time.
constexpr double seconds_of_subticks(std::uint64_t subticks) {
  return static_cast<double>(subticks) * TIMER_DIVISOR / (SUBTICKS_PER_TICK * TIMER_HZ);
}

// The run's clock of a real-time backend (window, page) whose run sets the
// time of day (--clock): at its first reading it stands on the first moment
// of the set second's tick (a day ahead, as the backends keep it) and runs on
// in real time from there; the time of day is the set second, hundredths .00,
// moved on by the whole ticks since. A key script times its steps from its
// first look at the clock, so they meet the same tick counts and times of
// day on every showing: a demo deals the same.
struct SetClock {
  std::uint64_t start;  // subticks_at_second of the set second

  // The run's clock at its first reading.
  constexpr std::uint64_t first_reading() const {
    return SUBTICKS_PER_DAY + start / SUBTICKS_PER_TICK * SUBTICKS_PER_TICK;
  }
  constexpr TimeOfDay time_of_day(std::uint64_t now) const {
    const std::uint64_t ticks = (now - first_reading()) / SUBTICKS_PER_TICK;
    return time_of_day_of_subticks(start + ticks * SUBTICKS_PER_TICK);
  }
};

// "HH:MM:SS" (24-hour) as seconds since midnight; nothing when malformed.
std::optional<std::uint32_t> parse_clock(std::string_view text);

}  // namespace platform
