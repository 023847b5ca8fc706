#include "platform/browser/browser.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/browser/keys.h"
#include "platform/changed_rect.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "trace/trace_sink.h"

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

// A wait with no moment to end at still ends after this long, and the
// machine then waits again; a key ends it at once.
constexpr double MAX_IDLE_MS = 10000;

std::uint64_t subticks_of_ms(double ms) {
  return subticks_at_microseconds(static_cast<std::uint64_t>(ms * 1000.0));
}

class PageBackend;
PageBackend* open_backend = nullptr;  // for the keys the page hands in

class PageBackend final : public Backend {
 public:
  explicit PageBackend(std::optional<std::uint32_t> clock_seconds) : start_ms_(page_now_ms()) {
    if (clock_seconds) set_clock_ = SetClock{subticks_at_second(*clock_seconds)};
    // A day ahead, so that the run's clock never goes below zero.
    start_subticks_ = subticks_at_microseconds(local_us()) + SUBTICKS_PER_DAY;
    open_backend = this;
  }
  ~PageBackend() override {
    if (open_backend == this) open_backend = nullptr;
  }
  PageBackend(const PageBackend&) = delete;
  PageBackend& operator=(const PageBackend&) = delete;

  // The page's clock from the time of day at the start, or from the run's
  // set time at the first reading.
  std::uint64_t now() override {
    if (set_clock_ && !set_clock_started_) {
      set_clock_started_ = true;
      start_ms_ = page_now_ms();
      start_subticks_ = set_clock_->first_reading();
    }
    return start_subticks_ + subticks_of_ms(page_now_ms() - start_ms_);
  }
  TimeOfDay time_of_day() override {
    if (set_clock_) return set_clock_->time_of_day(now());
    return time_of_day_at_microseconds(local_us());
  }

  // The page's wait resolves at the moment, or at once when a key arrives.
  // The program cannot draw while it waits, so the screen is shown first.
  void wait_until(std::optional<std::uint64_t> moment) override {
    trace::flush_trace();
    present_if_changed();
    double ms = MAX_IDLE_MS;
    if (moment) {
      const std::uint64_t at = now();
      if (*moment <= at) return;
      // Whole milliseconds, rounded up: a wake-up just short of the moment would only wait again.
      ms = std::min(
          ms, std::ceil(static_cast<double>(microseconds_of_subticks(*moment - at)) / 1000.0));
    }
    page_wait(std::max(1.0, ms));
  }

  void screen_mode_changed() override { force_present_ = true; }
  void text_line(const std::string& utf8) override { page_text_line(utf8.c_str()); }
  void report(std::string_view json) override { page_report(std::string(json).c_str()); }
  bool ends_after_script() const override { return false; }
  void ended(int code) override {
    present_if_changed();
    page_ended(code);
    page_stop();
  }

  // A key from the page's keyboard or key pad.
  static void deliver(Keystroke k) { machine().keys.push(k); }  // a full buffer drops it

 private:
  static std::uint64_t local_us() {
    return static_cast<std::uint64_t>(page_local_ms_since_midnight() * 1000.0);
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

  double start_ms_;
  std::optional<SetClock> set_clock_;
  bool set_clock_started_ = false;
  std::uint64_t start_subticks_ = 0;
  Screen shown_{};  // what the canvas shows, when not the text screen
  bool text_shown_ = false;
  bool force_present_ = true;
  std::array<std::uint32_t, DAC_REGISTERS> colours_{};  // shown_.dac as canvas pixels
  std::array<std::uint32_t, SCREEN_BYTES> rgba_{};      // the rectangle being drawn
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
