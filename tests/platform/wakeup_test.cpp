// What the machine tells a backend that the program waits for, from the
// polls of the real waiting loops: the timer wait, an answer field's blink,
// a pure key loop, read_key, and the key script's next step.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/screen.h"
#include "platform/machine.h"

namespace platform {
namespace {

// Hands out the tick readings the test sets (the last one again when they
// run out) and keeps every Wakeup it was given.
class RecordingBackend final : public Backend {
 public:
  std::deque<std::uint32_t> ticks;
  std::vector<Wakeup> idles, reads;
  bool linger = false;
  int key_after_idles = -1;  // pushes a key on this idle

  std::uint64_t script_clock() override { return 0; }
  TimeOfDay time_of_day() override { return {12, 0, 0, 0}; }
  void idle(const Wakeup& next) override {
    idles.push_back(next);
    if (static_cast<int>(idles.size()) == key_after_idles)
      machine().keys.push(Keystroke::byte('k'));
  }
  std::uint32_t read_ticks(const Wakeup& next) override {
    reads.push_back(next);
    const std::uint32_t t = ticks.front();
    if (ticks.size() > 1) ticks.pop_front();
    return t;
  }
  bool lingers() const override { return linger; }
};

class FixedDriver final : public Driver {
 public:
  std::optional<std::uint64_t> due, ends;
  void run(std::uint64_t, KeyBuffer&, bool) override {}
  std::optional<std::uint64_t> next_due() const override { return due; }
  std::optional<std::uint64_t> ends_at() const override { return ends; }
  int on_end(int code, const Screen&) override { return code; }
};

class Wakeups : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<RecordingBackend>();
    backend = b.get();
    install_machine(std::move(b));
  }
  RecordingBackend* backend = nullptr;
};

std::optional<std::uint32_t> watched(const Wakeup& w) { return w.tick_change_from; }

TEST_F(Wakeups, ATimerWaitWaitsForTheCountToLeaveTheTickItStartedAt) {
  backend->ticks = {100, 100, 100, 101, 101, 101, 102};
  gfx::wait_timer(10);
  ASSERT_EQ(backend->reads.size(), 4u);
  EXPECT_EQ(watched(backend->reads[0]), std::nullopt) << "the starting reading";
  EXPECT_EQ(watched(backend->reads[1]), 100u);
  EXPECT_EQ(watched(backend->reads[2]), 100u);
  EXPECT_EQ(watched(backend->reads[3]), 100u);
  for (const Wakeup& w : backend->reads) EXPECT_FALSE(w.key_only);

  // Between two timer waits the poll does not wait: the next wait's starting
  // reading takes the tick that has just come.
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(watched(backend->idles.back()), std::nullopt);
  EXPECT_FALSE(backend->idles.back().key_only);
  gfx::wait_timer(10);
  EXPECT_EQ(watched(backend->reads[4]), std::nullopt) << "a starting reading again";
  EXPECT_EQ(watched(backend->reads[5]), 101u);

  // A wait of nothing ends with its first look at the count: it waits for no change.
  gfx::wait_timer(0);
  EXPECT_EQ(watched(backend->reads[backend->reads.size() - 1]), std::nullopt);
}

TEST_F(Wakeups, PollsWaitForAKeyAloneOnlyAfterThreeInARowWithoutTheClock) {
  backend->ticks = {7};
  read_ticks();
  // The blink: the loop's own poll, then the phase's first, then a timer wait.
  EXPECT_FALSE(key_waiting());
  EXPECT_FALSE(key_waiting());
  EXPECT_FALSE(backend->idles[0].key_only);
  EXPECT_FALSE(backend->idles[1].key_only);
  EXPECT_FALSE(key_waiting());
  EXPECT_TRUE(backend->idles[2].key_only) << "a loop that polls the keys alone";
  EXPECT_EQ(watched(backend->idles[2]), std::nullopt);
  // Any look at the clock starts the count again.
  time_of_day();
  EXPECT_FALSE(key_waiting());
  EXPECT_FALSE(backend->idles[3].key_only);
}

TEST_F(Wakeups, AKeyFoundStartsTheCountAgain) {
  EXPECT_FALSE(key_waiting());
  EXPECT_FALSE(key_waiting());
  machine().keys.push(Keystroke::byte('a'));
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(read_key(), 'a');
  EXPECT_FALSE(key_waiting());
  EXPECT_FALSE(backend->idles.back().key_only);
}

TEST_F(Wakeups, ReadKeyWaitsForAKeyAlone) {
  backend->ticks = {5};
  read_ticks();
  read_ticks();  // the program had been watching the tick count
  backend->key_after_idles = 2;
  EXPECT_EQ(read_key(), 'k');
  ASSERT_EQ(backend->idles.size(), 2u);
  for (const Wakeup& w : backend->idles) {
    EXPECT_TRUE(w.key_only);
    EXPECT_EQ(watched(w), std::nullopt);
  }
}

TEST_F(Wakeups, TheScriptsNextStepAndTheEndOfALingeringRunAreDue) {
  auto d = std::make_unique<FixedDriver>();
  FixedDriver* driver = d.get();
  machine().driver = std::move(d);
  driver->due = 500;
  driver->ends = 300;
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(backend->idles.back().due, 500u) << "a window does not end by itself";
  backend->linger = true;
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(backend->idles.back().due, 300u);
  driver->due.reset();
  driver->ends = 900;
  backend->ticks = {1};
  read_ticks();
  EXPECT_EQ(backend->reads.back().due, 900u);
}

}  // namespace
}  // namespace platform
