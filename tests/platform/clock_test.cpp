#include "platform/clock.h"

#include <gtest/gtest.h>

#include <tuple>

namespace platform {
namespace {

TEST(Clock, TicksFollowTheTimeOfDayAndRestartAtMidnight) {
  EXPECT_EQ(ticks_at_microseconds(0), 0u);
  EXPECT_EQ(ticks_at_microseconds(54'925), 0u);  // one tick is 54.925 ms
  EXPECT_EQ(ticks_at_microseconds(54'926), 1u);
  EXPECT_EQ(ticks_at_microseconds(3'600'000'000), 65'543u);  // one hour
  EXPECT_EQ(ticks_at_microseconds(86'399'000'000), 1'573'021u);
  // The timer's day ends 0.13 s before midnight; that moment reads as its last tick.
  EXPECT_EQ(ticks_at_microseconds(MICROSECONDS_PER_DAY - 1), TICKS_PER_DAY - 1);
  EXPECT_EQ(ticks_of_subticks(SUBTICKS_PER_DAY - 1), TICKS_PER_DAY - 1);
  EXPECT_EQ(ticks_of_subticks(SUBTICKS_PER_DAY), 0u);
  EXPECT_EQ(ticks_of_subticks(SUBTICKS_PER_DAY + 16 * 18), 18u);
}

TEST(Clock, ASetSecondReadsBackAsThatSecond) {
  for (std::uint32_t s : {0u, 1u, 59u, 3599u, 12u * 3600, 86'399u}) {
    const TimeOfDay t = time_of_day_of_subticks(subticks_at_second(s));
    EXPECT_EQ(static_cast<std::uint32_t>(t.hour * 3600 + t.minute * 60 + t.second), s);
    EXPECT_EQ(t.hundredths, 0) << s;  // less than 1/16 tick (3.4 ms) after the second
  }
}

// The virtual clock's calendar starts on 2000-01-01 and turns at midnight,
// also over the leap day and the end of a year.
TEST(Clock, TheVirtualDateTurnsAtMidnight) {
  struct Case {
    std::uint64_t day;
    std::uint32_t second;
    LocalDateTime expected;
  } const cases[] = {
      {0, 12 * 3600, {2000, 1, 1, 12, 0, 0}}, {0, 86'399, {2000, 1, 1, 23, 59, 59}},
      {1, 0, {2000, 1, 2, 0, 0, 0}},          {59, 3661, {2000, 2, 29, 1, 1, 1}},
      {366, 0, {2001, 1, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const LocalDateTime t =
        date_time_of_subticks(c.day * SUBTICKS_PER_DAY + subticks_at_second(c.second));
    EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second),
              std::tie(c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                       c.expected.minute, c.expected.second))
        << c.day << " " << c.second;
  }
}

TEST(Clock, ParseClock) {
  EXPECT_EQ(parse_clock("00:00:00"), 0u);
  EXPECT_EQ(parse_clock("12:00:00"), 43'200u);
  EXPECT_EQ(parse_clock("23:59:59"), 86'399u);
  for (const char* bad : {"24:00:00", "12:60:00", "12:00:60", "1:00:00", "12:00", "12-00-00",
                          "ab:cd:ef", "12:00:000", ""})
    EXPECT_FALSE(parse_clock(bad)) << bad;
}

// A set clock: the run's clock starts on the first moment of the set
// second's tick, so a script step timed in whole ticks from there always
// reads the same count; the time of day is the set second, hundredths .00,
// moved on by whole ticks, so a reading late in a tick gives what one at its
// start gave.
TEST(Clock, ASetClockFollowsWholeTicksFromTheSetSecond) {
  const SetClock clock{subticks_at_second(9 * 3600)};
  const std::uint64_t first = clock.first_reading();
  EXPECT_EQ(first % SUBTICKS_PER_TICK, 0u);
  EXPECT_EQ(ticks_of_subticks(first), ticks_of_subticks(subticks_at_second(9 * 3600)));
  const TimeOfDay t0 = clock.time_of_day(first);
  EXPECT_EQ(std::tie(t0.hour, t0.minute, t0.second, t0.hundredths), std::make_tuple(9, 0, 0, 0));
  for (const std::uint64_t later : {0, 15, 16, 31, 18 * 16, 19 * 16 + 7, 200 * 16 + 15}) {
    const std::uint64_t ticks = later / SUBTICKS_PER_TICK;
    const TimeOfDay t = clock.time_of_day(first + later);
    const TimeOfDay at_start = clock.time_of_day(first + ticks * SUBTICKS_PER_TICK);
    EXPECT_EQ(std::tie(t.minute, t.second, t.hundredths),
              std::tie(at_start.minute, at_start.second, at_start.hundredths))
        << later;
    // Each tick moves the time by 54.925 ms.
    EXPECT_NEAR(t.minute * 6000 + t.second * 100 + t.hundredths,
                static_cast<double>(ticks) * 5.4925, 1.0)
        << later;
  }
  // Past midnight the time of day starts again.
  const SetClock late{subticks_at_second(23 * 3600 + 59 * 60 + 59)};
  EXPECT_EQ(late.time_of_day(late.first_reading() + 19 * SUBTICKS_PER_TICK).hour, 0);
}

}  // namespace
}  // namespace platform
