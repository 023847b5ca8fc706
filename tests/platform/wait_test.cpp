// What the program waits for and until when a backend may sleep for it: the
// rules as a table, then the machine on a backend whose clock moves only in
// its sleeps, so that each wait shows as the sleeps it asks for.
#include "platform/wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "graphics/screen.h"
#include "platform/machine.h"
#include "services/digits.h"

namespace platform {
namespace {

// Moments are counted in subticks and tick n begins at n * T, so 100 * T + 3 lies three subticks
// into tick 100.
constexpr std::uint64_t T = SUBTICKS_PER_TICK;

// A wait for ticks that a key has cut short at end.
constexpr Wait keyed(Wait w, std::uint64_t end) {
  // The end is set by hand so that the table can check wait_deadline and wait_over without leaning
  // on key_came, which has its own test below.
  w.ends_at = end;
  return w;
}

TEST(WaitDeadline, TheTable) {
  struct Case {
    const char* what;
    Wait wait;
    std::uint64_t now;
    // The moment of the key script's next step, or none. It can only bring the deadline forward:
    // for a change from tick 100, a step at 100 * T + 9 wins over 101 * T, but one at 105 * T does
    // not.
    std::optional<std::uint64_t> due;
    std::optional<std::uint64_t> deadline;
    // wait_over is not given due, so a script step can end a sleep but not the wait itself.
    bool over;
  };
  const std::optional<std::uint64_t> none;
  // The last row begins with its end, 100 * T, already two subticks past. Its deadline is now, 100
  // * T + 2, and not the earlier moment.
  const Case cases[] = {
      {"a key: only the script's next step", Wait::for_key(), 100 * T + 3, none, none, false},
      {"a key, a step due", Wait::for_key(), 100 * T + 3, 130 * T, 130 * T, false},
      {"a change: the next tick", Wait::for_change(100), 100 * T + 3, none, 101 * T, false},
      {"a change, a step due first", Wait::for_change(100), 100 * T + 3, 100 * T + 9, 100 * T + 9,
       false},
      {"a change, a step due later", Wait::for_change(100), 100 * T + 3, 105 * T, 101 * T, false},
      {"a change that has come", Wait::for_change(100), 101 * T, none, 101 * T, true},
      {"ticks: the last of them", Wait::for_ticks(100, 11), 100 * T + 2, none, 111 * T, false},
      {"ticks, halfway", Wait::for_ticks(100, 11), 105 * T + 7, none, 111 * T, false},
      {"ticks, a step due first", Wait::for_ticks(100, 11), 100 * T + 2, 104 * T + 2, 104 * T + 2,
       false},
      {"ticks run out", Wait::for_ticks(100, 11), 111 * T, 200 * T, 111 * T, true},
      {"ticks, a key came: the next change", keyed(Wait::for_ticks(100, 11), 106 * T), 105 * T + 7,
       none, 106 * T, false},
      {"ticks, a key came, over", keyed(Wait::for_ticks(100, 11), 106 * T), 106 * T, none, 106 * T,
       true},
      {"no ticks at all", Wait::for_ticks(100, 0), 100 * T + 2, none, 100 * T + 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wait_deadline(c.wait, c.now, c.due), c.deadline) << c.what;
    EXPECT_EQ(wait_over(c.wait, c.now), c.over) << c.what;
  }
}

TEST(WaitDeadline, AKeyIsSeenAtTheNextChangeOfTheCount) {
  const Wait w = Wait::for_ticks(100, 11);
  // A key in mid-tick is rounded up to the next change: 103 * T + 5 gives 104 * T.
  EXPECT_EQ(key_came(w, 103 * T + 5).ends_at, 104 * T);
  EXPECT_EQ(key_came(w, 100 * T + 2).ends_at, 101 * T) << "in the tick the wait began";
  EXPECT_EQ(key_came(w, 104 * T).ends_at, 104 * T) << "at the change: at once";
  EXPECT_EQ(key_came(w, 104 * T + LOOK_SUBTICKS).ends_at, 104 * T + LOOK_SUBTICKS)
      << "within the look after the change";
  // One subtick past the look, the key has missed this tick's chance to be seen and waits for 105
  // * T.
  EXPECT_EQ(key_came(w, 104 * T + LOOK_SUBTICKS + 1).ends_at, 105 * T) << "after the look";
  EXPECT_EQ(key_came(w, 100 * T + 1).ends_at, 101 * T) << "not the tick the wait began in";
  // The first key fixes the end at 104 * T, and a second one at 107 * T + 1 must not move it.
  EXPECT_EQ(key_came(key_came(w, 103 * T + 5), 107 * T + 1).ends_at, 104 * T) << "the first key";
  EXPECT_FALSE(key_came(Wait::for_key(), 5).ends_at) << "only a wait for ticks";
}

// A clock that moves only in the sleeps, to their moment or to when a key
// is set to come; keeps every moment it was asked to sleep until.
class SleepingBackend final : public Backend {
 public:
  // Starting five subticks into tick 100 shows that waits count changes of the tick and not whole
  // tick lengths: 11 ticks end at 111 * T, not at 111 * T + 5.
  std::uint64_t clock = 100 * T + 5;
  std::vector<std::optional<std::uint64_t>> sleeps;
  std::optional<std::uint64_t> key_at;  // a key typed on the keyboard then

  std::uint64_t now() override { return clock; }
  TimeOfDay time_of_day() override { return {12, 0, 0, 0}; }
  void wait_until(std::optional<std::uint64_t> moment) override {
    sleeps.push_back(moment);
    // The key must come strictly before the moment to cut the sleep short. One set for the moment
    // itself or later stays in key_at for a later sleep.
    if (key_at && (!moment || *key_at < *moment)) {
      clock = *key_at;
      key_at.reset();
      machine().keys.push(Keystroke::byte('k'));
      return;
    }
    // On failure ASSERT_TRUE returns from this function, so the empty moment is not dereferenced
    // on the next line.
    ASSERT_TRUE(moment) << "a sleep that nothing would end";
    clock = *moment;
  }
  bool ends_after_script() const override { return false; }
};

// The key script's next step, as far as the waits go.
class DueDriver final : public Driver {
 public:
  std::optional<std::uint64_t> due;
  void run(std::uint64_t now, KeyBuffer& keys, Poll) override {
    if (due && now >= *due) {
      keys.push(Keystroke::byte('s'));
      // The step is cleared once its key is typed. Otherwise next_due would go on naming a past
      // moment and each later run would type another key.
      due.reset();
    }
  }
  std::optional<std::uint64_t> next_due() const override { return due; }
  std::optional<std::uint64_t> ends_at() const override { return std::nullopt; }
  int on_end(int code, const Screen&) override { return code; }
};

class Waits : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<SleepingBackend>();
    // The machine takes over the backend, so the plain pointer is fetched before the move. A new
    // backend for each test also puts the clock back to its start and empties the list of sleeps.
    backend = b.get();
    install_machine(std::move(b));
  }
  SleepingBackend* backend = nullptr;
};

TEST_F(Waits, TicksUnlessAKeyAreOneSleep) {
  EXPECT_FALSE(wait_ticks_or_key(11));
  ASSERT_EQ(backend->sleeps.size(), 1u);
  EXPECT_EQ(backend->sleeps[0], 111 * T);
  EXPECT_EQ(backend->clock, 111 * T);
}

TEST_F(Waits, AKeyEndsTheTicksAtTheNextChange) {
  // The first sleep, meant to last until 111 * T, is cut at 103 * T + 9. The wait then sleeps once
  // more, to 104 * T, and leaves the key in the buffer for read_key.
  backend->key_at = 103 * T + 9;
  EXPECT_TRUE(wait_ticks_or_key(11));
  ASSERT_EQ(backend->sleeps.size(), 2u);
  EXPECT_EQ(backend->sleeps[1], 104 * T);
  EXPECT_EQ(backend->clock, 104 * T);
  EXPECT_EQ(read_key(), 'k');
}

TEST_F(Waits, AKeyAlreadyThereEndsTheTicksAtOnce) {
  machine().keys.push(Keystroke::byte('a'));
  EXPECT_TRUE(wait_ticks_or_key(11));
  EXPECT_TRUE(backend->sleeps.empty());
}

TEST_F(Waits, TheScriptsStepIsAMomentToWakeAt) {
  auto d = std::make_unique<DueDriver>();
  // The step comes before the wait's own end at 111 * T, so it bounds the first sleep. The key it
  // types then moves the end to the next change, 103 * T.
  d->due = 102 * T + 8;
  machine().driver = std::move(d);
  EXPECT_TRUE(wait_ticks_or_key(11));
  ASSERT_EQ(backend->sleeps.size(), 2u);
  EXPECT_EQ(backend->sleeps[0], 102 * T + 8) << "the step";
  EXPECT_EQ(backend->sleeps[1], 103 * T) << "then the change where the program sees its key";
}

TEST_F(Waits, AKeyWaitSleepsWithoutAMomentUnlessTheScriptHasOne) {
  backend->key_at = 300 * T;
  EXPECT_EQ(read_key(), 'k');
  ASSERT_EQ(backend->sleeps.size(), 1u);
  EXPECT_EQ(backend->sleeps[0], std::nullopt);

  auto d = std::make_unique<DueDriver>();
  d->due = 400 * T;
  machine().driver = std::move(d);
  // wait_for_key leaves the key in the buffer, which is why read_key below can still take it.
  wait_for_key();
  EXPECT_EQ(backend->sleeps.back(), 400 * T);
  EXPECT_EQ(read_key(), 's');
}

TEST_F(Waits, TheVerdictPauseIs101TicksAndAKeyEndsIt) {
  services::verdict_pause();
  ASSERT_EQ(backend->sleeps.size(), 1u);
  EXPECT_EQ(backend->clock, 201 * T);
  // The first pause ran from tick 100 to 201 * T. This key therefore comes at 241 * T + 3 and ends
  // the second pause at 242 * T.
  backend->key_at = backend->clock + 40 * T + 3;
  services::verdict_pause();
  EXPECT_EQ(backend->clock, 242 * T);
}

}  // namespace
}  // namespace platform
