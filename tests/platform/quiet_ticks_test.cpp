// The window's quiet stretches without a display: a backend on a fake real
// clock that waits as the window does, running the program's own waiting
// loops. With the hint heeded the program must see exactly what it sees in
// plain real time (the same readings and polls, a key at the same poll, the
// loop over at the same real moment), from one wait instead of one a tick.
#include "platform/quiet_ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/screen.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "services/digits.h"

namespace platform {
namespace {

constexpr std::uint64_t TICK_US = 54'925;  // a tick, near enough for a moment within one

// A moment as microseconds since the first midnight: into tick by fraction.
std::uint64_t at_tick(std::uint64_t tick, double fraction = 0) {
  return microseconds_at_tick(tick) + static_cast<std::uint64_t>(fraction * TICK_US);
}

// Types a key when the key script's clock (here in microseconds) reaches due,
// and keeps the clock values it was run with.
class TypingDriver final : public Driver {
 public:
  std::optional<std::uint64_t> due;
  std::vector<std::uint64_t> clock;
  void run(std::uint64_t now, KeyBuffer& keys, bool) override {
    clock.push_back(now);
    if (due && now >= *due) {
      keys.push(Keystroke::byte('s'));
      due.reset();
    }
  }
  std::optional<std::uint64_t> next_due() const override { return due; }
  std::optional<std::uint64_t> ends_at() const override { return std::nullopt; }
  int on_end(int code, const Screen&) override { return code; }
};

// Real time moves only in the waits, to where the window's wait would end.
// The program acts at the first microsecond of a tick; a key typed at that
// microsecond comes after it.
class FakeWindow final : public Backend, public QuietTicks::Clock {
 public:
  FakeWindow(std::uint64_t start_us, bool heeds_hints) : now(start_us), heeds(heeds_hints) {}

  std::uint64_t now;
  bool heeds;
  QuietTicks quiet{*this};
  std::deque<std::uint64_t> keys_at;  // a key typed at each of these moments
  std::uint64_t oversleep_us = 0;     // a loaded machine wakes a quiet sleep late
  int waits = 0;                      // waits that ended: one wake of the window each
  std::string seen;                   // "t<tick>" per reading, "p" per empty poll

  std::uint64_t script_clock() override { return quiet.script_clock(now); }
  TimeOfDay time_of_day() override {
    quiet.leave();
    return time_of_day_at_microseconds(now);
  }
  void idle(const Wakeup& next) override {
    seen += "p ";
    quiet.poll(next, machine());
    if (machine().keys.waiting() || !next.key_only) return;
    if (keys_at.empty() && !next.due) {
      ADD_FAILURE() << "a wait for a key that never comes";
      machine().keys.push(Keystroke::byte('!'));
      return;
    }
    pass_time(next.due ? *next.due : keys_at.front() + 1, next, true);
  }
  std::uint32_t read_ticks(const Wakeup& next) override {
    const std::uint32_t t = quiet.read(next, machine());
    seen += "t" + std::to_string(t) + " ";
    return t;
  }
  void expect_quiet_ticks(std::uint32_t ticks) override {
    if (heeds) quiet.expect(ticks, machine());
  }
  bool lingers() const override { return false; }

  std::uint32_t real_ticks() override { return ticks_at_microseconds(now % MICROSECONDS_PER_DAY); }
  void sleep_quietly(std::uint32_t from, std::uint32_t ticks, const Wakeup& next) override {
    pass_time(day_start() + microseconds_at_tick(std::uint64_t{from} + ticks) + oversleep_us, next,
              true);
  }
  void sleep_until_change(const Wakeup& next) override {
    if (real_ticks() != *next.tick_change_from) return;
    pass_time(day_start() + microseconds_at_tick(std::uint64_t{real_ticks()} + 1), next, false);
  }

 private:
  std::uint64_t day_start() const { return now / MICROSECONDS_PER_DAY * MICROSECONDS_PER_DAY; }
  // Lets real time run to end, typing the keys that come before it. A key
  // ends a quiet sleep at once; the script's next step ends any wait, except
  // a plain one while the script's clock stands.
  void pass_time(std::uint64_t end, const Wakeup& next, bool quiet_sleep) {
    ++waits;
    if (next.due && (quiet_sleep || !quiet.script_clock_stands()))
      end = std::min(end, std::max(*next.due, now));
    while (!keys_at.empty() && keys_at.front() < end) {
      now = keys_at.front();
      keys_at.pop_front();
      quiet.key(Keystroke::byte('k'), machine().keys);
      if (quiet_sleep) return;
    }
    now = std::max(now, end);
  }
};

// The program's view: the readings and polls, where a reading that repeats
// the one just before it (a wait that was woken without the count moving)
// counts once; it cannot tell them apart.
std::string squeezed(const std::string& seen) {
  std::istringstream in(seen);
  std::string out, word, last;
  while (in >> word) {
    if (word != last || word[0] != 't') out += word + " ";
    last = word;
  }
  return out;
}

std::vector<std::uint32_t> readings(const std::string& seen) {
  std::istringstream in(seen);
  std::vector<std::uint32_t> out;
  for (std::string word; in >> word;)
    if (word[0] == 't') out.push_back(static_cast<std::uint32_t>(std::stoul(word.substr(1))));
  return out;
}

struct Outcome {
  std::string seen;
  std::uint64_t end_us;
  int waits;
  std::string keys_left;  // what the program reads from the buffer afterwards
  bool in_order = true;   // every reading the one before or the tick after it
};

struct Timeline {
  std::uint64_t start_us;
  std::vector<std::uint64_t> keys_at{};
  std::optional<std::uint64_t> script_key_at{};
  std::uint64_t oversleep_us = 0;
};

Outcome play(const Timeline& r, bool heeds, const std::function<void()>& program) {
  auto backend = std::make_unique<FakeWindow>(r.start_us, heeds);
  FakeWindow& w = *backend;
  install_machine(std::move(backend));
  w.keys_at.assign(r.keys_at.begin(), r.keys_at.end());
  w.oversleep_us = r.oversleep_us;
  TypingDriver* driver = nullptr;
  if (r.script_key_at) {
    auto d = std::make_unique<TypingDriver>();
    d->due = r.script_key_at;
    driver = d.get();
    machine().driver = std::move(d);
  }
  program();
  Outcome out{squeezed(w.seen), w.now, w.waits, {}};
  while (machine().keys.waiting()) out.keys_left += static_cast<char>(machine().keys.pop());
  const std::vector<std::uint32_t> ticks = readings(w.seen);
  for (std::size_t i = 1; i < ticks.size(); ++i)
    if (ticks[i] != ticks[i - 1] && ticks[i] != (ticks[i - 1] + 1) % TICKS_PER_DAY)
      out.in_order = false;
  if (driver)
    out.in_order = out.in_order && std::is_sorted(driver->clock.begin(), driver->clock.end());
  return out;
}

constexpr std::uint64_t T0 = 12 * 3600 * 1193180ull / 65536;  // a tick at noon

struct PauseCase {
  const char* what;
  Timeline run;
  int quiet_waits;
};

TEST(QuietTicks, APauseSeesWhatItSeesInRealTimeFromOneWaitOrTwo) {
  const std::uint64_t midnight = TICKS_PER_DAY;
  const PauseCase cases[] = {
      {"no key", {at_tick(T0, 0.3)}, 1},
      {"a key within tick 40", {at_tick(T0, 0.3), {at_tick(T0 + 40, 0.5)}}, 2},
      {"a key at the first moment of tick 40", {at_tick(T0, 0.3), {at_tick(T0 + 40)}}, 2},
      {"a key in the pause's first tick", {at_tick(T0, 0.3), {at_tick(T0, 0.6)}}, 2},
      {"two keys in one tick", {at_tick(T0, 0.3), {at_tick(T0 + 7, 0.2), at_tick(T0 + 7, 0.9)}}, 2},
      {"keys in two ticks", {at_tick(T0, 0.3), {at_tick(T0 + 7, 0.5), at_tick(T0 + 8, 0.5)}}, 2},
      {"a key after the pause", {at_tick(T0, 0.3), {at_tick(T0 + 101, 0.5)}}, 1},
      {"across midnight", {at_tick(midnight - 30, 0.3)}, 1},
      {"a key after midnight", {at_tick(midnight - 30, 0.3), {at_tick(midnight + 2, 0.5)}}, 2},
      {"a scripted key", {at_tick(T0, 0.3), {}, at_tick(T0 + 40, 0.5)}, 2},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome real = play(c.run, false, services::verdict_pause);
    const Outcome quiet = play(c.run, true, services::verdict_pause);
    EXPECT_EQ(quiet.seen, real.seen);
    EXPECT_EQ(quiet.end_us, real.end_us);
    EXPECT_EQ(quiet.keys_left, real.keys_left);
    EXPECT_TRUE(quiet.in_order);
    EXPECT_EQ(quiet.waits, c.quiet_waits);
  }
}

TEST(QuietTicks, PausesInARowSleepOnceEach) {
  const auto pauses = [] {
    for (int i = 0; i < 3; ++i) services::verdict_pause();
  };
  const Timeline run{at_tick(T0, 0.5)};
  const Outcome real = play(run, false, pauses);
  const Outcome quiet = play(run, true, pauses);
  EXPECT_EQ(quiet.seen, real.seen);
  EXPECT_EQ(real.end_us, at_tick(T0 + 303));
  EXPECT_EQ(quiet.end_us, real.end_us);
  EXPECT_EQ(real.waits, 303);
  EXPECT_EQ(quiet.waits, 3);
}

TEST(QuietTicks, DrawingOrAnythingButKeysAndTicksEndsTheStretch) {
  const std::pair<const char*, std::function<void()>> others[] = {
      {"a pixel", [] { frame_buffer()[1234] = 9; }},
      {"the DAC",
       [] {
         const std::uint8_t white[3] = {63, 63, 63};
         load_dac(0, 1, white);
       }},
      {"the screen mode", [] { show_graphics_screen(); }},
      {"the time of day", [] { time_of_day(); }},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.first);
    const auto program = [&o] {
      gfx::expect_quiet_timer_waits(20, 10);
      o.second();
      for (int i = 0; i < 20; ++i) gfx::wait_timer(10);
    };
    const Outcome real = play({at_tick(T0, 0.5)}, false, program);
    const Outcome quiet = play({at_tick(T0, 0.5)}, true, program);
    EXPECT_EQ(quiet.seen, real.seen);
    EXPECT_EQ(quiet.waits, 20) << "a wait a tick, as without the hint";
  }
  // A program that draws before the stretch it announced is over gets the
  // real count at once: what it draws is not held back.
  play({at_tick(T0, 0.5)}, true, [] {
    gfx::expect_quiet_timer_waits(20, 10);
    for (int i = 0; i < 5; ++i) gfx::wait_timer(10);
    EXPECT_EQ(gfx::read_ticks(), T0 + 5);
    frame_buffer()[0] = 1;
    EXPECT_EQ(gfx::read_ticks(), T0 + 20);
  });
}

TEST(QuietTicks, AWaitForAKeyAloneTakesAHeldKeyAtOnce) {
  // The program stops watching the ticks right after the catch-up, in the
  // tick in which the key came: in real time the key is there already.
  const auto program = [] {
    gfx::expect_quiet_timer_waits(50, 10);
    gfx::read_ticks();
    while (platform::read_next_ticks() != T0 + 5) {
    }
    EXPECT_EQ(gfx::read_key(), 'k');
  };
  const Timeline run{at_tick(T0, 0.5), {at_tick(T0 + 5, 0.5)}};
  const Outcome real = play(run, false, program);
  const Outcome quiet = play(run, true, program);
  EXPECT_EQ(quiet.seen, real.seen);
  EXPECT_EQ(quiet.end_us, real.end_us);
  EXPECT_EQ(quiet.waits, 1);
}

TEST(QuietTicks, ALateWakeHandsOutTheStretchInOrderAndThenTheRealCount) {
  const Timeline run{at_tick(T0, 0.5), {}, {}, 3 * TICK_US + TICK_US / 2};
  const Outcome quiet = play(run, true, [] {
    services::verdict_pause();
    gfx::wait_timer(10);
  });
  std::vector<std::uint32_t> ticks = readings(quiet.seen);
  ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
  ASSERT_EQ(ticks.size(), 104u);
  for (std::uint32_t i = 0; i <= 101; ++i) EXPECT_EQ(ticks[i], T0 + i);
  EXPECT_EQ(ticks[102], T0 + 104) << "then the real count, as a program that was slow sees it";
  EXPECT_EQ(ticks[103], T0 + 105);
}

}  // namespace
}  // namespace platform
