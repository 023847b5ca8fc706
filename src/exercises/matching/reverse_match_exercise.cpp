/*
 * Turns the matching quiz round: the prompt is an algorithm drawn as a row of linked operation
 * boxes, and the choices are number series. The inherited run() calls draw_screen and then
 * ask_questions, which reaches these overrides through virtual dispatch. construct() has to come
 * first, since prompts, choices and judging all read the pairs table it installs.
 */
#include "exercises/matching/reverse_match_exercise.h"

#include "assets/stored_images.h"
#include "exercises/matching/match_tables.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "text/cp866.h"

namespace exercises::matching {

void ReverseMatchExercise::construct() {
  pairs = ALGORITHM_SERIES_PAIRS;
  question_count = QUESTION_COUNT;
}

void ReverseMatchExercise::draw_screen() {
  draw_task_lines("Для указанного алгоритма"_cp866, "выбери подходящий ряд чисел."_cp866);
}

std::string ReverseMatchExercise::prompt_text(std::uint8_t question) const {
  return texts_joined(pairs[question].algorithm);
}

void ReverseMatchExercise::draw_prompt(std::uint8_t question) {
  use_box_text_style();
  for (std::size_t k = 0; k < ALGORITHM_LENGTH; ++k) {
    const int x = 48 + 23 * static_cast<int>(k);
    gfx::blit_image(static_cast<std::uint16_t>(x), 70, assets::OP_BOX_NORMAL, BOX_COLOR_KEY);
    // The link fills the two pixels just left of the next box, so the last box gets none: box 0 at
    // 48 is joined to box 1 at 71 through pixels 69 and 70.
    if (k + 1 < ALGORITHM_LENGTH) {
      gfx::set_color(15);
      gfx::draw_line(x + 21, 76, x + 22, 76);
    }
    draw_colored_text(15, x + 11, 74, pairs[question].algorithm[k].text());
  }
}

void ReverseMatchExercise::draw_choice(std::uint8_t mode, std::uint8_t index) {
  const int y = choice_row(index);
  use_box_text_style();
  const bool highlighted = mode == MODE_HIGHLIGHTED;
  gfx::blit_image(205, static_cast<std::uint16_t>(y),
                  highlighted ? assets::SERIES_BOX_SELECTED : assets::SERIES_BOX_NORMAL,
                  BOX_COLOR_KEY);
  // Numbers at even positions keep color 0 in both modes; only the odd ones change with the
  // highlight.
  const std::uint8_t odd_color = highlighted ? 15 : 7;
  for (std::size_t i = 0; i < SERIES_LENGTH; ++i)
    draw_colored_text(i % 2 == 0 ? 0 : odd_color, 218 + 20 * static_cast<int>(i), y + 4,
                      pairs[index].series[i].text());
  draw_label(200, index, mode);
}

}  // namespace exercises::matching
