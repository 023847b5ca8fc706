// The stroked font engine: fonts of pen moves and line strokes, read from
// memory, scaled by an integer factor and drawn with draw_line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace gfx {

constexpr std::int16_t FONT_ERROR_FORMAT = -2;
constexpr std::int16_t FONT_ERROR_MEMORY = -3;

struct TextAlign {
  std::uint8_t horizontal = 0;  // 0 left, 1 centre, 2 right
  std::uint8_t vertical = 0;    // 0 baseline, 1 centre, 2 top
};

// The font data must stay where it is for the whole run.
std::int16_t register_font(std::span<const std::uint8_t> font_data);
void set_text_style(std::int16_t font, std::uint16_t direction, std::uint16_t size);
void set_text_align(std::uint8_t horizontal, std::uint8_t vertical);
TextAlign text_align();
std::uint16_t text_scale();
void draw_text_at(std::int16_t x, std::int16_t y, std::string_view text);  // traced
std::uint16_t text_width(std::string_view text);
std::uint16_t text_height(std::string_view text);
void move_to(std::int16_t x, std::int16_t y);
void draw_text(std::string_view text);
// Forgets every font and resets the text state (for tests).
void reset_text_state();

}  // namespace gfx
