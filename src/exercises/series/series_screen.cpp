/*
 * Computes where the columns of a series task stand and draws the pieces placed there. Frames,
 * numbers, fields and answers share column_step, so a stage has to set it before drawing, or they
 * would follow the spacing used last. Hints and feedback use a fixed area that does not depend on
 * it.
 */
#include "exercises/series/series_screen.h"

#include "assets/stored_images.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "services/digits.h"
#include "services/lesson.h"
#include "services/main_font.h"

namespace exercises::series {

std::int16_t column_step = 50;

namespace {

constexpr std::uint16_t NUMBER_BOX_KEY = 111;
constexpr std::uint16_t FEEDBACK_COLOR = 112;
constexpr std::uint16_t HINT_COLOR = 1;
constexpr std::uint16_t HINT_SIZE = 8;
constexpr std::uint16_t TEXT_SIZE = 4;

// For a frame, base 47 and column 4 give 247 at step 50 and 207 at step 40.
std::int16_t column_x(int base, int column) {
  return static_cast<std::int16_t>(base + column * column_step);
}

}  // namespace

std::int16_t frame_x(int column) { return column_x(47, column); }
std::int16_t number_x(int column) { return column_x(61, column); }
std::int16_t field_x(int column) { return column_x(51, column); }
std::int16_t answer_x(int column) { return column_x(60, column); }

void draw_frame(int column) {
  gfx::blit_image(static_cast<std::uint16_t>(frame_x(column)), FRAME_Y, assets::NUMBER_BOX,
                  NUMBER_BOX_KEY);
}

void draw_answer(int column, int row, std::string_view answer) {
  gfx::draw_text_at(answer_x(column), ANSWER_Y[row], answer);
}

void clear_feedback_area() {
  // This stays the current color afterwards, so whoever draws text next has to set its own.
  gfx::set_color(FEEDBACK_COLOR);
  gfx::fill_rect(117, 126, 210, 142);
}

void show_hint(const NumberText& expected) {
  gfx::set_color(HINT_COLOR);
  gfx::set_text_align(1, 1);
  gfx::set_text_style(services::main_font, 0, HINT_SIZE);
  // Drawn twice, one pixel apart, for bold strokes.
  gfx::draw_text_at(160, 136, expected.text());
  gfx::draw_text_at(161, 136, expected.text());
  // The small size has to be put back here, because stage 1 sets only color and alignment before
  // it types or draws answers.
  gfx::set_text_style(services::main_font, 0, TEXT_SIZE);
  gfx::set_color(TYPING_COLOR);
  gfx::set_text_align(0, 0);
  services::hint_taken();
  services::verdict_pause();
  clear_feedback_area();
}

}  // namespace exercises::series
