// The bottom of the graphics library: display mode, frame buffer, palette,
// current colour, the clip window, and the shared keyboard and timer services.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace gfx {

constexpr int SCREEN_WIDTH = platform::SCREEN_WIDTH;
constexpr int SCREEN_HEIGHT = platform::SCREEN_HEIGHT;

using Palette = std::array<std::uint8_t, 768>;  // 256 x (r, g, b), 6-bit values

struct ClipWindow {
  std::int16_t x_min = 0, y_min = 0, x_max = 319, y_max = 199;
};

// The one state block of the library (the text state lives in font.cpp).
struct GraphicsState {
  bool graphics_active = false;
  std::uint16_t current_color = 15;
  ClipWindow clip_window{};
};
// Inline: every primitive reads it, and a call per row or pixel would cost more than the pixels.
namespace detail {
inline GraphicsState graphics_state{};
}
inline GraphicsState& state() { return detail::graphics_state; }
// Puts the library back to its start-up state (for tests).
void reset_graphics_state();

// The frame buffer never moves (it lives in the one machine), so it is asked
// for once rather than on every line and row.
inline std::uint8_t* screen_base() {
  static std::uint8_t* const base = platform::frame_buffer();
  return base;
}

void enter_graphics_mode();
void leave_graphics_mode();
void clear_screen();
// Loads registers 0..254 (after platform::wait_vertical_retrace, which waits
// for nothing here); register 255 keeps its colour.
void set_palette(const Palette& palette);
inline void set_color(std::uint16_t color) { detail::graphics_state.current_color = color; }
inline std::uint16_t get_color() { return detail::graphics_state.current_color; }

bool key_waiting();
std::uint8_t read_key();  // traced
void flush_keyboard();
// Waits until a key is waiting (read_key then takes it without waiting).
void wait_for_key();
// Waits `ticks` changes of the tick count unless a key comes first (seen at
// the next change); returns whether a key is waiting.
bool wait_ticks_or_key(std::uint32_t ticks);

constexpr std::int32_t max_long(std::int32_t a, std::int32_t b) { return a >= b ? a : b; }
constexpr std::int32_t min_long(std::int32_t a, std::int32_t b) { return a <= b ? a : b; }

std::uint32_t read_ticks();

}  // namespace gfx
