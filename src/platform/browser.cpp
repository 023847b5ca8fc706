#include "platform/browser.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/browser_keys.h"
#include "platform/changed_rect.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/quiet_ticks.h"

// The page's side (web/page.js) is Module.page.
// clang-format off
EM_JS(double, page_now_ms, (), { return performance.now(); });
EM_JS(double, page_local_ms_since_midnight, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
// Resolves after ms milliseconds, or at once when a key arrives.
EM_ASYNC_JS(void, page_wait, (double ms), { await Module.page.wait(ms); });
// Only the rectangle that changed goes to the canvas, its rows one after
// another: the browser then copies and composites less of the page.
EM_JS(void, page_draw, (const std::uint8_t* rgba, int x, int y, int w, int h), {
  Module.page.draw(HEAPU8.subarray(rgba, rgba + w * h * 4), x, y, w, h);
});
EM_JS(void, page_text_line, (const char* utf8), { Module.page.textLine(UTF8ToString(utf8)); });
EM_JS(void, page_ended, (int code), { Module.page.ended(code); });
// A result, a judged answer or a hint for the page's own use; a page without
// the function, or one whose function fails, changes nothing for the program.
EM_JS(void, page_report, (const char* json), {
  if (typeof globalThis.algoReport !== "function") return;
  try {
    globalThis.algoReport(UTF8ToString(json));
  } catch (e) {
    console.error(e);
  }
});
// The program cannot end a page's process: once ended it waits here for good.
EM_ASYNC_JS(void, page_stop, (), { await new Promise(() => {}); });
// clang-format on

namespace platform {
namespace {

// A wait for a key alone ends after this long, when the program polls again;
// the key itself ends it at once.
constexpr double MAX_IDLE_MS = 10000;

std::uint64_t subticks_of_ms(double ms) {
  return static_cast<std::uint64_t>(ms * (SUBTICKS_PER_TICK * TIMER_HZ) / (TIMER_DIVISOR * 1000.0));
}
double ms_of_subticks(std::uint64_t subticks) {
  return static_cast<double>(subticks) * (TIMER_DIVISOR * 1000.0) / (SUBTICKS_PER_TICK * TIMER_HZ);
}

class PageBackend;
PageBackend* open_backend = nullptr;  // for the keys the page hands in

class PageBackend final : public Backend, private QuietTicks::Clock {
 public:
  explicit PageBackend(std::optional<std::uint32_t> clock_seconds) {
    if (clock_seconds) set_clock_.emplace(*clock_seconds);
    open_backend = this;
  }
  ~PageBackend() override {
    if (open_backend == this) open_backend = nullptr;
  }
  PageBackend(const PageBackend&) = delete;
  PageBackend& operator=(const PageBackend&) = delete;

  std::uint64_t script_clock() override {
    const std::uint64_t real = subticks_of_ms(page_now_ms());
    if (set_clock_) set_clock_->ticks(real);  // the script's first look starts a set clock
    return quiet_.script_clock(real);
  }
  TimeOfDay time_of_day() override {
    quiet_.leave();
    if (set_clock_) return set_clock_->time_of_day(subticks_of_ms(page_now_ms()));
    return time_of_day_at_microseconds(local_us());
  }

  // As in the window: a poll sleeps when only a key, the script or the next
  // tick can change what the program does; a tick reading sleeps through a
  // quiet stretch, or until the count moves (see QuietTicks).
  void idle(const Wakeup& next) override {
    quiet_.poll(next, machine());
    if (machine().keys.waiting()) return;  // a held key has come in
    if (next.key_only || next.tick_change_from) sleep(next, true);
  }
  std::uint32_t read_ticks(const Wakeup& next) override { return quiet_.read(next, machine()); }

  void expect_quiet_ticks(std::uint32_t ticks) override { quiet_.expect(ticks, machine()); }

  void screen_mode_changed() override {
    force_present_ = true;
    quiet_.leave();
  }
  void text_line(const std::string& utf8) override { page_text_line(utf8.c_str()); }
  void report(std::string_view json) override { page_report(std::string(json).c_str()); }
  bool lingers() const override { return false; }
  void ended(int code) override {
    present_if_changed();
    page_ended(code);
    page_stop();
  }

  // A key from the page's keyboard or key pad.
  void deliver(Keystroke k) {
    ++key_arrivals_;
    quiet_.key(k, machine().keys);
  }

 private:
  // QuietTicks::Clock
  std::uint32_t real_ticks() override {
    if (set_clock_) return set_clock_->ticks(subticks_of_ms(page_now_ms()));
    return ticks_at_microseconds(local_us());
  }
  void sleep_quietly(std::uint32_t from, std::uint32_t ticks, const Wakeup& next) override {
    const QuietEnd end{from, ticks, page_now_ms() + ms_of_subticks(ticks * SUBTICKS_PER_TICK) + 1};
    sleep(next, true, &end);
  }
  void sleep_until_change(const Wakeup& next) override { sleep(next, false); }

  // The end of a quiet sleep: the count moved ticks times from from, or the
  // page's clock reached latest_ms, whichever comes first.
  struct QuietEnd {
    std::uint32_t from, ticks;
    double latest_ms;
  };

  static std::uint64_t local_us() {
    return static_cast<std::uint64_t>(page_local_ms_since_midnight() * 1000.0);
  }

  // Waits for the first moment of next (or the end of a quiet sleep), or a
  // key when keys_end_it (any key wakes the page's wait). The program cannot
  // draw while it waits, so the screen is shown once before, if it changed.
  void sleep(const Wakeup& next, bool keys_end_it, const QuietEnd* quiet = nullptr) {
    present_if_changed();
    const unsigned keys_before = key_arrivals_;
    for (;;) {
      const double now = page_now_ms();
      std::optional<double> until;
      // While the key script's clock stands, its next step waits for the tick
      // change after a quiet sleep, which ends this wait anyway.
      if (next.due && (quiet || !quiet_.script_clock_stands())) until = ms_of_subticks(*next.due);
      if (quiet) {
        if (ticks_between(quiet->from, real_ticks()) >= quiet->ticks || now >= quiet->latest_ms)
          return;
        const double end = std::min(quiet->latest_ms,
                                    now + ms_until_tick(std::uint64_t{quiet->from} + quiet->ticks));
        until = until ? std::min(*until, end) : end;
      } else if (next.tick_change_from && !next.key_only) {
        if (real_ticks() != *next.tick_change_from) return;
        const double change = now + ms_until_tick_leaves(*next.tick_change_from);
        until = until ? std::min(*until, change) : change;
      }
      if (until && now >= *until) return;
      page_wait(until ? *until - now : MAX_IDLE_MS);
      if (keys_end_it && key_arrivals_ != keys_before) return;
      if (!until) return;  // the program polls again
    }
  }

  // Milliseconds until the tick count leaves tick; the last tick of the day
  // lasts until midnight.
  double ms_until_tick_leaves(std::uint32_t tick) {
    if (set_clock_) return ms_until_tick(std::uint64_t{tick} + 1);
    const std::uint64_t us = local_us();
    const std::uint64_t next_us =
        tick + 1 >= TICKS_PER_DAY
            ? MICROSECONDS_PER_DAY
            : (std::uint64_t{tick} + 1) * TIMER_DIVISOR * 1'000'000 / TIMER_HZ + 1;
    // Whole milliseconds, rounded up: a wake-up just short of the change
    // would only wait again.
    return next_us > us ? std::max(1.0, std::ceil(static_cast<double>(next_us - us) / 1000.0))
                        : 1.0;
  }

  // Milliseconds until the tick count reaches tick (counted from the
  // midnight before); at least 1.
  double ms_until_tick(std::uint64_t tick) {
    if (set_clock_) {
      const std::uint64_t real = subticks_of_ms(page_now_ms());
      const std::uint64_t at = set_clock_->real_at_count(tick, real);
      return at > real ? std::max(1.0, std::ceil(ms_of_subticks(at - real))) : 1.0;
    }
    const std::uint64_t us = local_us();
    const std::uint64_t at = microseconds_at_tick(tick);
    return at > us ? std::max(1.0, std::ceil(static_cast<double>(at - us) / 1000.0)) : 1.0;
  }

  // Shows what changed since the last present: the rectangle around the
  // changed pixels, or the whole screen after a new palette, mode or start.
  void present_if_changed() {
    const Machine& m = machine();
    const bool text_changed = text_shown_ != m.text_shown;
    if (m.text_shown) {
      if (!force_present_ && !text_changed) return;
      force_present_ = false;
      text_shown_ = true;
      std::fill(rgba_.begin(), rgba_.end(), 0xFF000000u);
      page_draw(reinterpret_cast<const std::uint8_t*>(rgba_.data()), 0, 0, SCREEN_WIDTH,
                SCREEN_HEIGHT);
      return;
    }
    const bool whole = force_present_ || text_changed || shown_.dac != m.screen.dac;
    const Rect r = whole ? Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}
                         : changed_rect(shown_.pixels.data(), m.screen.pixels.data(), SCREEN_WIDTH,
                                        SCREEN_HEIGHT);
    if (r.w == 0) return;
    force_present_ = false;
    text_shown_ = false;
    if (whole) {
      shown_.dac = m.screen.dac;
      for (std::size_t i = 0; i < colours_.size(); ++i) {
        const auto* rgb = &shown_.dac[i * 3];
        // Canvas bytes are R, G, B, A in memory order.
        colours_[i] = 0xFF000000u | std::uint32_t{dac_to_8bit(rgb[2])} << 16 |
                      std::uint32_t{dac_to_8bit(rgb[1])} << 8 | dac_to_8bit(rgb[0]);
      }
    }
    // The rectangle's rows, one after another, as the canvas takes them.
    std::uint32_t* out = rgba_.data();
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::size_t at = static_cast<std::size_t>(y * SCREEN_WIDTH + r.x);
      const std::uint8_t* src = m.screen.pixels.data() + at;
      std::memcpy(shown_.pixels.data() + at, src, static_cast<std::size_t>(r.w));
      for (int x = 0; x < r.w; ++x) *out++ = colours_[src[x]];
    }
    page_draw(reinterpret_cast<const std::uint8_t*>(rgba_.data()), r.x, r.y, r.w, r.h);
  }

  std::optional<SetClock> set_clock_;
  Screen shown_{};  // what the canvas shows, when not the text screen
  bool text_shown_ = false;
  bool force_present_ = true;
  std::array<std::uint32_t, DAC_REGISTERS> colours_{};  // shown_.dac as canvas pixels
  std::array<std::uint32_t, SCREEN_BYTES> rgba_{};      // the rectangle being drawn

  QuietTicks quiet_{*this};
  unsigned key_arrivals_ = 0;
};

// Keys that come before the page's backend is open go straight in.
void take_page_key(Keystroke k) {
  if (open_backend)
    open_backend->deliver(k);
  else
    machine().keys.push(k);  // a full buffer drops it
}

}  // namespace

std::unique_ptr<Backend> open_page(std::optional<std::uint32_t> clock_seconds) {
  return std::make_unique<PageBackend>(clock_seconds);
}

}  // namespace platform

namespace {
// KeyboardEvent.code and KeyboardEvent.key of the key going down, written
// here by the page as UTF-8.
char key_text[2][64];
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* algo_key_text() { return key_text[0]; }

// A key went down on the page. Returns 0 when the key is not the program's
// (the browser keeps its own action), 1 when it was taken, 2 when it asks
// for fullscreen to be toggled, which the page does at once.
extern "C" EMSCRIPTEN_KEEPALIVE int algo_key_down(int modifiers) {
  using platform::KeyAction;
  key_text[0][63] = key_text[1][63] = 0;
  const platform::PageKey k =
      platform::page_key_down(key_text[0], key_text[1], static_cast<unsigned>(modifiers));
  if (k.action.kind == KeyAction::Kind::TOGGLE_FULLSCREEN) return 2;
  if (k.action.kind == KeyAction::Kind::KEY) platform::take_page_key(k.action.key);
  for (std::uint8_t b : k.typed) platform::take_page_key(platform::Keystroke::byte(b));
  return k.taken() ? 1 : 0;
}
