#include "platform/quiet_ticks.h"

namespace platform {

void QuietTicks::expect(std::uint32_t ticks, const Machine& m) {
  remaining_ = ticks;
  screen_ = m.screen;
  text_shown_ = m.text_shown;
}

void QuietTicks::notice_drawing(const Machine& m) {
  if (active() && (m.text_shown != text_shown_ || m.screen.dac != screen_.dac ||
                   m.screen.pixels != screen_.pixels))
    leave();
}

void QuietTicks::leave() {
  remaining_ = 0;
  lagging_ = false;
}

void QuietTicks::stop_lagging() {
  lagging_ = false;
  remaining_ = 0;  // the catch-up is done: the stretch is over
}

std::uint32_t QuietTicks::read(const Wakeup& next, Machine& m) {
  notice_drawing(m);
  KeyBuffer& keys = m.keys;
  const bool waits = next.tick_change_from && !next.key_only;
  if (waits && remaining_ > 0 && !lagging_ && held_.empty() && !keys.waiting()) {
    lagging_ = true;
    base_ = *next.tick_change_from;
    limit_ = remaining_;
    steps_ = 0;
    clock_.sleep_quietly(base_, limit_, next);
    woke_in_ = clock_.real_ticks();
    if (steps_to(*woke_in_) == 0) stop_lagging();  // woken within the same tick
  }
  if (waits && !lagging_) clock_.sleep_until_change(next);

  const std::uint32_t real = clock_.real_ticks();
  std::uint32_t seen = real;
  if (lagging_) {
    const std::uint32_t target = steps_to(real);
    if (waits && steps_ < target) ++steps_;
    seen = (base_ + steps_) % TICKS_PER_DAY;
    if (steps_ >= target) stop_lagging();
  }
  if (waits && next.tick_change_from != seen && remaining_ > 0) --remaining_;
  release(real, keys);
  return seen;
}

void QuietTicks::poll(const Wakeup& next, Machine& m) {
  notice_drawing(m);
  KeyBuffer& keys = m.keys;
  if (next.key_only) {
    // A wait for a key alone is no tick loop: real time, and every key in.
    leave();
    woke_in_.reset();
    while (!held_.empty()) {
      deliver(held_.front().key, keys);
      held_.pop_front();
    }
    return;
  }
  if (!held_.empty() || woke_in_) release(clock_.real_ticks(), keys);
}

void QuietTicks::key(Keystroke k, KeyBuffer& keys) {
  const std::uint32_t real = clock_.real_ticks();
  if (held_.empty() && !(lagging_ && steps_to(real) > steps_)) {
    deliver(k, keys);
    return;
  }
  // Beyond what the buffer holds, a key would be dropped when let in anyway.
  if (held_.size() < KeyBuffer::CAPACITY) held_.push_back({k, real});
}

std::uint64_t QuietTicks::script_clock(std::uint64_t real) {
  if (woke_in_ && !lagging_ && clock_.real_ticks() != *woke_in_) woke_in_.reset();
  if (!script_clock_stands() && real > script_clock_) script_clock_ = real;
  return script_clock_;
}

void QuietTicks::deliver(Keystroke k, KeyBuffer& keys) {
  keys.push(k);  // a full buffer drops the key, as the BIOS did
  remaining_ = 0;
}

void QuietTicks::release(std::uint32_t real, KeyBuffer& keys) {
  // Behind, the count handed out has passed a key's tick once it is further
  // on; in real time, once the real count has left that tick.
  const auto passed = [&](std::uint32_t tick) {
    return lagging_ ? steps_ > steps_to(tick) : real != tick;
  };
  while (!held_.empty() && passed(held_.front().tick)) {
    deliver(held_.front().key, keys);
    held_.pop_front();
  }
  if (woke_in_ && passed(*woke_in_)) woke_in_.reset();
}

}  // namespace platform
