/*
 * Draws numbers from digit glyph images, turns a count of errors into a school grade and shows
 * both on the grade panel. Text to be drawn goes to the trace first and then to lay_out, which
 * measures the whole string before it places a glyph. The waits leave timing and keys to gfx.
 */
#include "services/digits.h"

#include <cstdlib>
#include <string>

#include "assets/stored_images.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "trace/trace.h"

namespace services {

namespace {

constexpr std::uint16_t GLYPH_KEY = 1;
constexpr int GRADE_DIGITS_X = 187;
constexpr int ERRORS_BOTTOM = 84;
constexpr int GRADE_BOTTOM = 104;

void trace_digits(std::int16_t x, std::int16_t y, std::uint8_t align, std::string_view text) {
  if (trace::tracing())
    trace::JsonLine("digits").num("x", x).num("y", y).num("align", align).str("text", text).emit();
}

// Characters without a glyph take no room. Each glyph counts one column of gap after it, the last
// too: two glyphs 8 wide make 18, so align 1 starts at x - 9 and align 2 at x - 18.
void lay_out(std::int16_t x, std::int16_t y, std::uint8_t align, std::string_view text) {
  int total = 0;
  for (char c : text)
    if (const auto* glyph = assets::digit_glyph(c)) total += glyph->width() + 1;
  const int start = align == 1 ? -(total / 2) : align == 2 ? -total : 0;
  int pen = 0;
  for (char c : text) {
    const auto* glyph = assets::digit_glyph(c);
    if (glyph == nullptr) continue;
    // y is the glyph's bottom row: height 10 at y 84 gives top row 75. Kept as int, since -1 cast
    // to 16 unsigned bits would be 65535.
    const int gx = x + start + pen, gy = y - (glyph->height() - 1);
    // Positions left of or above the screen have no pixels to draw.
    if (gx >= 0 && gy >= 0)
      gfx::blit_image(static_cast<std::uint16_t>(gx), static_cast<std::uint16_t>(gy), *glyph,
                      GLYPH_KEY);
    // Moves on past a glyph that was not drawn too, so the rest keep their places.
    pen += glyph->width() + 1;
  }
}

}  // namespace

void draw_digit_string(std::int16_t x, std::int16_t y, std::uint8_t align, std::string_view text) {
  trace_digits(x, y, align, text);
  lay_out(x, y, align, text);
}

char grade_for(std::int16_t error_count) {
  switch (error_count) {
    case 0:
      return '5';
    case 1:
    case 2:
      return '4';
    case 3:
    case 4:
      return '3';
    case 5:
    case 6:
      return '2';
    // Seven errors or more, and any negative count.
    default:
      return '1';
  }
}

void draw_grade_panel(std::int16_t error_count) {
  gfx::blit_image(97, 55, assets::GRADE_PANEL, 15);
  // Widened before abs, so that -32768 has a positive counterpart.
  const std::string errors = std::to_string(std::abs(static_cast<int>(error_count)));
  const std::string grade(1, grade_for(error_count));
  trace_digits(GRADE_DIGITS_X, ERRORS_BOTTOM, 0, errors);
  lay_out(GRADE_DIGITS_X, ERRORS_BOTTOM, 0, errors);
  trace_digits(GRADE_DIGITS_X, GRADE_BOTTOM, 0, grade);
  lay_out(GRADE_DIGITS_X, GRADE_BOTTOM, 0, grade);
}

void wait_after_grade() {
  // Without this a key typed during the exercise would end the wait at once.
  gfx::flush_keyboard();
  gfx::wait_for_key();
}

void show_grade(std::int16_t error_count) {
  draw_grade_panel(error_count);
  wait_after_grade();
}

void verdict_pause() {
  constexpr std::uint32_t PAUSE_TICKS = 101;  // 5.55 s
  gfx::wait_ticks_or_key(PAUSE_TICKS);
}

}  // namespace services
