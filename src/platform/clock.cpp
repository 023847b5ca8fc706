/*
 * Turns the virtual clock into a calendar date and time, and strict clock text into seconds since
 * midnight.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

LocalDateTime date_time_of_subticks(std::uint64_t subticks) {
  using namespace std::chrono;
  // Whole days go into the date, the remainder into the time: SUBTICKS_PER_DAY gives 2000-01-02,
  // 00:00:00.
  const auto day =
      sys_days{year{2000} / January / 1} + days{static_cast<int>(subticks / SUBTICKS_PER_DAY)};
  const year_month_day date{day};
  const TimeOfDay t = time_of_day_of_subticks(subticks);
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          t.hour,
          t.minute,
          t.second};
}

std::optional<std::uint32_t> parse_clock(std::string_view text) {
  // The exact length keeps every index below in range; "9:05:00" is refused for lack of a leading
  // zero.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  std::uint32_t parts[3] = {};
  for (int p = 0; p < 3; ++p) {
    const char hi = text[static_cast<std::size_t>(p * 3)];
    const char lo = text[static_cast<std::size_t>(p * 3 + 1)];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return std::nullopt;
    parts[p] = static_cast<std::uint32_t>((hi - '0') * 10 + (lo - '0'));
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  // 12:30:05 gives 43200 + 1800 + 5 = 45005.
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

}  // namespace platform
