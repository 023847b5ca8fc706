// What the program waits for, and until when a backend may sleep for it.
// Every backend keeps one clock for a run: sixteenths of a tick since a
// midnight, so the tick count is that over 16 (see clock.h) and the count
// changes at every multiple of 16. These functions are the whole of the
// timing rules; the backends only supply the sleeping itself.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace platform {

struct Wait {
  enum class Kind : std::uint8_t {
    KEY,          // a key in the buffer
    TICK_CHANGE,  // the tick count to move on from tick
    TICKS,        // the count to move ticks times from tick, unless a key comes
  };
  Kind kind = Kind::KEY;
  std::uint64_t tick = 0;   // a tick of the run's clock (now / 16), not wrapped at midnight
  std::uint32_t ticks = 0;  // TICKS: the changes to wait for
  // TICKS, once a key has come: the wait ends here, at the next change of the
  // count (the program looks at the keys once a tick).
  std::optional<std::uint64_t> ends_at;

  static constexpr Wait for_key() { return {}; }
  static constexpr Wait for_change(std::uint64_t from) { return {Kind::TICK_CHANGE, from, 0, {}}; }
  static constexpr Wait for_ticks(std::uint64_t from, std::uint32_t n) {
    return {Kind::TICKS, from, n, {}};
  }
};

constexpr std::uint64_t tick_of(std::uint64_t now) { return now / SUBTICKS_PER_TICK; }
constexpr std::uint64_t start_of_tick(std::uint64_t tick) { return tick * SUBTICKS_PER_TICK; }

// The wait is over at now (a KEY wait is over when a key is there: the
// machine looks at the buffer itself).
constexpr bool wait_over(const Wait& w, std::uint64_t now) {
  switch (w.kind) {
    case Wait::Kind::KEY:
      return false;
    case Wait::Kind::TICK_CHANGE:
      return tick_of(now) != w.tick;
    case Wait::Kind::TICKS:
      return tick_of(now) >= w.tick + w.ticks || (w.ends_at && now >= *w.ends_at);
  }
  return false;
}

// A program that waits a tick at a time looks at the keys each time the
// count changes, and the look (a poll and a reading) lasts this long.
constexpr std::uint64_t LOOK_SUBTICKS = 1;

// A key came at now during a TICKS wait: it is seen at the next change of
// the count, or at once within the look after a change the wait has counted.
constexpr Wait key_came(Wait w, std::uint64_t now) {
  if (w.kind != Wait::Kind::TICKS || w.ends_at) return w;
  const bool in_look = now % SUBTICKS_PER_TICK <= LOOK_SUBTICKS && tick_of(now) != w.tick;
  w.ends_at = in_look ? now : start_of_tick(tick_of(now) + 1);
  return w;
}

// Until when a backend may sleep at now, unless an event (a key, a window
// event) comes first: the wait's end or the key script's next step (due),
// whichever is first; none when only an event can end it.
constexpr std::optional<std::uint64_t> wait_deadline(const Wait& w, std::uint64_t now,
                                                     std::optional<std::uint64_t> due) {
  if (wait_over(w, now)) return now;
  std::optional<std::uint64_t> end;
  switch (w.kind) {
    case Wait::Kind::KEY:
      break;
    case Wait::Kind::TICK_CHANGE:
      end = start_of_tick(w.tick + 1);
      break;
    case Wait::Kind::TICKS:
      end = w.ends_at ? *w.ends_at : start_of_tick(w.tick + w.ticks);
      break;
  }
  if (due && (!end || *due < *end)) end = due;
  return end;
}

}  // namespace platform
