#include "platform/machine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/clock.h"
#include "platform/stop_signals.h"
#include "platform/system/system.h"
#include "platform/wait.h"
#include "text/cp866.h"

namespace platform {
namespace {

// Takes in outside events and carries the key script out up to now. A key
// poll may also take the script's shots.
void bring_in(Poll poll) {
  stop_if_signalled();
  Machine& m = machine();
  if (!m.backend) return;
  m.backend->pump();
  if (m.driver) m.driver->run(m.backend->now(), m.keys, poll);
}

// A run with a script ends by itself once the script has run out and the
// linger has passed (headless only).
void check_script_end() {
  Machine& m = machine();
  if (!m.driver || !m.backend->ends_after_script()) return;
  const auto ends = m.driver->ends_at();
  if (ends && m.backend->now() >= *ends) end_process(124);
}

bool look_for_key(Poll poll) {
  Machine& m = machine();
  bring_in(poll);
  if (m.keys.waiting() || !m.backend) return m.keys.waiting();
  m.backend->after_poll();
  check_script_end();
  bring_in(poll);
  return m.keys.waiting();
}

// When the key script next does something: its next step, or the end of a
// run that ends by itself.
std::optional<std::uint64_t> script_due() {
  const Machine& m = machine();
  if (!m.driver) return std::nullopt;
  auto due = m.driver->next_due();
  const auto ends = m.backend->ends_after_script() ? m.driver->ends_at() : std::nullopt;
  if (ends && (!due || *ends < *due)) due = ends;
  return due;
}

// One sleep of the backend for the wait.
void sleep_for(const Wait& w) {
  Machine& m = machine();
  m.backend->wait_until(wait_deadline(w, m.backend->now(), script_due()));
  check_script_end();
}

// The count as the program reads it, remembered for wait_tick_change.
std::uint32_t reading() {
  Machine& m = machine();
  const std::uint64_t now = m.backend->now();
  m.last_tick = tick_of(now);
  check_script_end();
  return ticks_of_subticks(now);
}

}  // namespace

std::array<std::uint8_t, DAC_REGISTERS * 3> default_dac() {
  std::array<std::uint8_t, DAC_REGISTERS * 3> dac{};
  for (int i = 0; i < 16; ++i) {
    const int hi = i & 8 ? 21 : 0;
    const auto level = [&](int bit) { return static_cast<std::uint8_t>((i & bit ? 42 : 0) + hi); };
    auto* rgb = &dac[static_cast<std::size_t>(i) * 3];
    rgb[0] = level(4);
    rgb[1] = i == 6 ? std::uint8_t{21} : level(2);  // brown, not dark yellow
    rgb[2] = level(1);
  }
  return dac;
}

Machine& machine() {
  static Machine m;
  return m;
}

void install_machine(std::unique_ptr<Backend> backend) {
  Machine& m = machine();
  m = Machine{};
  m.backend = std::move(backend);
}

// --- platform.h --------------------------------------------------------------

void show_graphics_screen() {
  Machine& m = machine();
  m.text_shown = false;
  m.last_graphics.reset();
  if (m.backend) m.backend->screen_mode_changed();
}

void show_text_screen() {
  Machine& m = machine();
  if (!m.text_shown) m.last_graphics = m.screen;
  m.text_shown = true;
  if (m.backend) m.backend->screen_mode_changed();
}

std::uint8_t* frame_buffer() { return machine().screen.pixels.data(); }

void load_dac(int first, int count, const std::uint8_t* rgb6) {
  first = std::clamp(first, 0, DAC_REGISTERS);
  count = std::clamp(count, 0, DAC_REGISTERS - first);
  auto* dac = machine().screen.dac.data() + first * 3;
  for (int i = 0; i < count * 3; ++i) dac[i] = rgb6[i] & 0x3F;  // the DAC keeps 6 bits
}

std::span<const std::uint8_t, DAC_REGISTERS * 3> dac() { return machine().screen.dac; }

void wait_vertical_retrace() {
  if (machine().backend) machine().backend->pump();
}

bool key_waiting() { return look_for_key(Poll::KEYS); }

void wait_for_key() {
  Machine& m = machine();
  if (!m.backend) return;
  for (;;) {
    bring_in(Poll::KEYS);
    if (m.keys.waiting()) return;
    sleep_for(Wait::for_key());
  }
}

std::uint8_t read_key() {
  wait_for_key();
  Machine& m = machine();
  return m.keys.waiting() ? m.keys.pop() : 0;
}

std::vector<std::uint8_t> flush_keys() { return machine().keys.flush(); }

std::uint32_t read_ticks() {
  Machine& m = machine();
  if (!m.backend) return 0;
  bring_in(Poll::TICKS);
  m.backend->after_poll();
  return reading();
}

std::uint32_t wait_tick_change() {
  Machine& m = machine();
  if (!m.backend) return 0;
  bring_in(Poll::TICKS);
  sleep_for(Wait::for_change(m.last_tick));
  return reading();
}

bool wait_ticks_or_key(std::uint32_t ticks) {
  if (look_for_key(Poll::PAUSE_KEYS)) return true;
  Machine& m = machine();
  if (!m.backend) return false;
  read_ticks();
  Wait w = Wait::for_ticks(m.last_tick, ticks);
  // The script's shots are taken here too (a key poll's): nothing is drawn meanwhile.
  const auto look = [&] {
    bring_in(Poll::PAUSE_KEYS);
    if (m.keys.waiting()) w = key_came(w, m.backend->now());
    return wait_over(w, m.backend->now());
  };
  if (look()) return m.keys.waiting();
  for (;;) {
    sleep_for(w);
    if (wait_over(w, m.backend->now()) || look()) return m.keys.waiting();
  }
}

TimeOfDay time_of_day() {
  Machine& m = machine();
  return m.backend ? m.backend->time_of_day() : TimeOfDay{0, 0, 0, 0};
}

void write_text_line(std::string_view cp866_text) {
  Machine& m = machine();
  const std::string utf8 = cp866::to_utf8(cp866_text);
  if (m.text_lines) {
    m.text_lines->push_back(utf8);
    return;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (m.backend) m.backend->text_line(utf8);
}

void write_error_line(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

LocalDateTime Backend::local_date_time() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = system::local_time(now);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

double run_seconds() {
  Machine& m = machine();
  return m.backend ? seconds_of_subticks(m.backend->now()) : 0.0;
}

LocalDateTime local_date_time() {
  Machine& m = machine();
  return m.backend ? m.backend->local_date_time() : date_time_of_subticks(0);
}

void report(std::string_view json) {
  Machine& m = machine();
  if (m.reports) m.reports->emplace_back(json);
  if (m.backend) m.backend->report(json);
}

void call_before_end(void (*action)()) {
  machine().before_end = action;
  note_result_pending(action != nullptr);
}

namespace {
std::array<void (*)(), 4> at_end{};
}  // namespace

void call_at_end(void (*action)()) {
  for (auto& slot : at_end)
    if (!slot) {
      slot = action;
      return;
    }
}

void end_process(int code) {
  static bool ending = false;
  static int ending_with = 0;
  // A failure while ending (the display lost under a message box): stop at
  // once, with the code the run was ending with.
  if (ending) std::_Exit(ending_with);
  ending = true;
  note_result_pending(false);  // a stop signal from here on ends the run at once
  ending_with = code;
  Machine& m = machine();
  if (auto* before = std::exchange(m.before_end, nullptr)) before();
  for (auto& action : at_end)
    if (auto* a = std::exchange(action, nullptr)) a();
  if (m.driver)
    code = m.driver->on_end(code, m.text_shown && m.last_graphics ? *m.last_graphics : m.screen);
  ending_with = code;
  if (m.end_hook) {
    ending = false;
    m.end_hook(code);
  }
  const bool quick = m.backend && m.backend->skip_exit_handlers();
  if (m.backend) m.backend->shutdown();
  std::fflush(nullptr);
  if (m.backend) m.backend->ended(code);
  if (quick) std::_Exit(code);
  std::exit(code);
}

}  // namespace platform
