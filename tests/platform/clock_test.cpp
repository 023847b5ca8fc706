#include "platform/clock.h"

#include <gtest/gtest.h>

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

TEST(Clock, ParseClock) {
  EXPECT_EQ(parse_clock("00:00:00"), 0u);
  EXPECT_EQ(parse_clock("12:00:00"), 43'200u);
  EXPECT_EQ(parse_clock("23:59:59"), 86'399u);
  for (const char* bad : {"24:00:00", "12:60:00", "12:00:60", "1:00:00", "12:00", "12-00-00",
                          "ab:cd:ef", "12:00:000", ""})
    EXPECT_FALSE(parse_clock(bad)) << bad;
}

}  // namespace
}  // namespace platform
