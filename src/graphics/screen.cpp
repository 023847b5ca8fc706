#include "graphics/screen.h"

#include <cstring>
#include <vector>

#include "trace/trace.h"

namespace gfx {

void reset_graphics_state() { state() = GraphicsState{}; }

void enter_graphics_mode() {
  if (state().graphics_active) return;
  platform::show_graphics_screen();
  state().graphics_active = true;
}

void leave_graphics_mode() {
  if (!state().graphics_active) return;
  platform::show_text_screen();
  state().graphics_active = false;
}

void clear_screen() { std::memset(screen_base(), 0, platform::SCREEN_BYTES); }

void set_palette(const Palette& palette) {
  platform::wait_vertical_retrace();
  // 255 registers from register 0: the last one keeps the colour it has.
  platform::load_dac(0, 255, palette.data());
}

bool key_waiting() { return platform::key_waiting(); }

std::uint8_t read_key() {
  const std::uint8_t key = platform::read_key();
  if (trace::tracing()) trace::JsonLine("key").num("code", key).emit();
  return key;
}

void flush_keyboard() {
  const std::vector<std::uint8_t> dropped = platform::flush_keys();
  // So that a script's writer sees why a key typed ahead did nothing.
  if (!dropped.empty() && trace::tracing()) trace::JsonLine("flush").list("codes", dropped).emit();
}

std::uint32_t read_ticks() { return platform::read_ticks(); }

void wait_for_key() { platform::wait_for_key(); }

bool wait_ticks_or_key(std::uint32_t ticks) { return platform::wait_ticks_or_key(ticks); }

}  // namespace gfx
