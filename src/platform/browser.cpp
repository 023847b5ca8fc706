#include "platform/browser.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/browser_keys.h"
#include "platform/clock.h"
#include "platform/machine.h"

// The page's side (web/page.js) is Module.page.
// clang-format off
EM_JS(double, page_now_ms, (), { return performance.now(); });
EM_JS(double, page_local_ms_since_midnight, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
// Resolves after ms milliseconds, or at once when a key arrives.
EM_ASYNC_JS(void, page_wait, (double ms), { await Module.page.wait(ms); });
// Only the rectangle that changed goes to the canvas: the browser then
// composites less of the page.
EM_JS(void, page_draw, (const std::uint8_t* rgba, int x, int y, int w, int h), {
  Module.page.draw(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), x, y, w, h);
});
EM_JS(void, page_text_line, (const char* utf8), { Module.page.textLine(UTF8ToString(utf8)); });
EM_JS(void, page_ended, (int code), { Module.page.ended(code); });
// The program cannot end a page's process: once ended it waits here for good.
EM_ASYNC_JS(void, page_stop, (), { await new Promise(() => {}); });
// clang-format on

namespace platform {
namespace {

// A wait ends at the latest after this long; a key ends it at once.
constexpr double MAX_IDLE_MS = 1000;

std::uint64_t subticks_of_ms(double ms) {
  return static_cast<std::uint64_t>(ms * (SUBTICKS_PER_TICK * TIMER_HZ) / (TIMER_DIVISOR * 1000.0));
}
double ms_of_subticks(std::uint64_t subticks) {
  return static_cast<double>(subticks) * (TIMER_DIVISOR * 1000.0) / (SUBTICKS_PER_TICK * TIMER_HZ);
}

class PageBackend final : public Backend {
 public:
  explicit PageBackend(std::optional<std::uint32_t> clock_seconds) : start_ms_(page_now_ms()) {
    if (clock_seconds) clock_us_ = std::uint64_t{*clock_seconds} * 1'000'000;
  }

  std::uint64_t script_clock() override { return subticks_of_ms(page_now_ms()); }
  TimeOfDay time_of_day() override { return time_of_day_at_microseconds(day_us()); }

  // In a loop that also reads the timer the tick readings do the sleeping,
  // as in the window.
  void idle(std::optional<std::uint64_t> wake_at) override {
    if (timer_read_) {
      timer_read_ = false;
      return;
    }
    wait_until(page_now_ms() + MAX_IDLE_MS, wake_at);
  }

  // Sleeps until the next tick when the program reads the same tick twice
  // after the first reading of it.
  std::uint32_t read_ticks(std::optional<std::uint64_t> wake_at) override {
    timer_read_ = true;
    std::uint64_t us = day_us();
    std::uint32_t ticks = ticks_at_microseconds(us);
    if (ticks == last_ticks_ && ++repeats_ >= 2) {
      const std::uint64_t next_us =
          (std::uint64_t{ticks} + 1) * TIMER_DIVISOR * 1'000'000 / TIMER_HZ + 1;
      const double sleep_ms = next_us > us ? static_cast<double>(next_us - us) / 1000.0 : 1.0;
      wait_until(page_now_ms() + std::clamp(sleep_ms, 1.0, 60.0), wake_at);
      us = day_us();
      ticks = ticks_at_microseconds(us);
    }
    if (ticks != last_ticks_) repeats_ = 0;
    last_ticks_ = ticks;
    return ticks;
  }

  void screen_mode_changed() override { force_present_ = true; }
  void text_line(const std::string& utf8) override { page_text_line(utf8.c_str()); }
  bool lingers() const override { return false; }
  void ended(int code) override {
    present_if_changed();
    page_ended(code);
    page_stop();
  }

 private:
  std::uint64_t day_us() {
    const double elapsed_ms = page_now_ms() - start_ms_;
    if (clock_us_)
      return (*clock_us_ + static_cast<std::uint64_t>(elapsed_ms * 1000.0)) % MICROSECONDS_PER_DAY;
    return static_cast<std::uint64_t>(page_local_ms_since_midnight() * 1000.0);
  }

  // The program cannot draw while it waits, so the screen is shown once
  // before each wait, if it changed.
  void wait_until(double deadline_ms, std::optional<std::uint64_t> wake_at) {
    if (wake_at) deadline_ms = std::min(deadline_ms, ms_of_subticks(*wake_at));
    present_if_changed();
    const double now = page_now_ms();
    page_wait(std::max(0.0, deadline_ms - now));
  }

  void present_if_changed() {
    const Machine& m = machine();
    const bool changed =
        force_present_ || text_shown_ != m.text_shown ||
        (!m.text_shown && (shown_.pixels != m.screen.pixels || shown_.dac != m.screen.dac));
    if (!changed) return;
    force_present_ = false;
    shown_ = m.screen;
    text_shown_ = m.text_shown;
    std::array<std::uint32_t, DAC_REGISTERS> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const auto* rgb = &shown_.dac[i * 3];
      // Canvas bytes are R, G, B, A in memory order.
      colours[i] = 0xFF000000u | std::uint32_t{dac_to_8bit(rgb[2])} << 16 |
                   std::uint32_t{dac_to_8bit(rgb[1])} << 8 | dac_to_8bit(rgb[0]);
    }
    int left = SCREEN_WIDTH, right = -1, top = SCREEN_HEIGHT, bottom = -1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
        const std::uint32_t c = text_shown_ ? 0xFF000000u : colours[shown_.pixels[i]];
        if (c == rgba_[i] && drawn_) continue;
        rgba_[i] = c;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    drawn_ = true;
    if (right < 0) return;
    page_draw(reinterpret_cast<const std::uint8_t*>(rgba_.data()), left, top, right - left + 1,
              bottom - top + 1);
  }

  double start_ms_;
  std::optional<std::uint64_t> clock_us_;
  Screen shown_{};
  bool text_shown_ = false;
  bool force_present_ = true;
  std::array<std::uint32_t, SCREEN_BYTES> rgba_{};  // what the canvas holds
  bool drawn_ = false;
  std::uint32_t last_ticks_ = TICKS_PER_DAY;
  int repeats_ = 0;
  bool timer_read_ = false;
};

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
  platform::KeyBuffer& keys = platform::machine().keys;
  if (k.action.kind == KeyAction::Kind::KEY) keys.push(k.action.key);  // a full buffer drops it
  for (std::uint8_t b : k.typed) keys.push(platform::Keystroke::byte(b));
  return k.taken() ? 1 : 0;
}
