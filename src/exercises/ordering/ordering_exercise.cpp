/*
 * Plays the ordering tasks one after another: the steps of a task are dealt to random lines, and
 * the pupil types each step's position beside it. deal_task fills line_step and last_line, which
 * the editing loop and order_is_right then read, so it has to run before either. Each edit ends
 * with an exit key that moves to another line, confirms the whole list or leaves the exercise.
 */
#include "exercises/ordering/ordering_exercise.h"

#include <span>
#include <string>

#include "assets/stored_images.h"
#include "exercises/ordering/answer_number.h"
#include "exercises/ordering/task_catalogue.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "services/background.h"
#include "services/lesson.h"
#include "services/line_editor.h"
#include "services/main_font.h"
#include "services/random.h"
#include "services/verdict.h"
#include "text/cp866.h"

namespace exercises::ordering {

namespace {

constexpr std::uint8_t LIST_COLOR = 197;
constexpr std::int16_t BOX_X = 26;
constexpr std::int16_t FIELD_X = 30;
constexpr std::int16_t FIELD_LENGTH = 2;
constexpr services::VerdictPlace VERDICT_PLACE = {117, 167, 117, 167, 206, 183};

std::uint16_t ux(std::int32_t v) { return static_cast<std::uint16_t>(v); }

// The numbers typed, top line first.
std::string typed_order(const std::array<std::uint8_t, 10>& answers, int lines) {
  std::string typed;
  for (int i = 0; i < lines; ++i) typed += (i ? " " : "") + std::to_string(answers[i]);
  return typed;
}

}  // namespace

// run does not clear the count itself, so a second run without this call would go on from the old
// number.
void OrderingExercise::construct() { error_count.reset(); }

void OrderingExercise::run() {
  draw_ordering_screen();
  if (play_all_tasks() == PLAY_LEFT) return;
  services::grade_stage(error_count.value());
}

void OrderingExercise::draw_ordering_screen() {
  services::load_screen(services::ScreenId::ORDERING);
  services::stage_begins();
  services::draw_heading(1, 1, {{20, "Расставь действия по порядку:"_cp866}});
}

void OrderingExercise::deal_task(std::size_t first_slot) {
  gfx::set_color(LIST_COLOR);
  gfx::fill_rect(26, 42, 298, 151);
  gfx::set_text_align(0, 1);
  gfx::set_color(15);

  // Every line has to be marked free before dealing, because the loop below recognises a free line
  // by NO_STEP. The value 255 cannot be mistaken for a step index, which is at most 9 here.
  line_step.fill(NO_STEP);
  // A task needs 1 to 10 steps: zero would wrap to 255 here, and more than ten would not fit
  // line_step.
  last_line = static_cast<std::uint8_t>(step_count(first_slot) - 1);

  // Each step goes to a free line drawn uniformly; any arrangement can
  // come out, the right order too.
  services::seed_from_clock();
  for (std::uint8_t s = 0; s <= last_line; ++s) {
    std::uint32_t r;
    // Taken lines are drawn again. The loop can end because there are as many lines as steps, so
    // one is still free, and it relies on random_upto being able to return last_line itself.
    do r = services::random_upto(last_line);
    while (line_step[r] != NO_STEP);
    line_step[r] = s;
  }

  for (int i = 0; i <= last_line; ++i) {
    gfx::draw_text_at(50, line_text_y(i), step_text(first_slot, line_step[i]));
    gfx::blit_image(ux(BOX_X), ux(line_box_y(i)), assets::ANSWER_BOX, gfx::COLOR_KEY_NONE);
  }

  gfx::set_text_align(1, 1);
  gfx::draw_text_at(160, 47, task_title(first_slot));
  // Line by line, the place of its step in the right order: the answer expected.
  std::array<std::uint8_t, 10> dealt{};
  // Steps count from 0 and typed positions from 1, so a line holding step 2 expects 3.
  for (int i = 0; i <= last_line; ++i) dealt[i] = static_cast<std::uint8_t>(line_step[i] + 1);
  services::question_asked(task_title(first_slot), std::span(dealt).first(last_line + 1u));
}

bool OrderingExercise::order_is_right(const std::array<std::uint8_t, 10>& answers) const {
  for (int i = 0; i <= last_line; ++i)
    if (answers[i] != line_step[i] + 1) return false;
  return true;
}

std::uint8_t OrderingExercise::play_all_tasks() {
  for (std::size_t k = 0; k < TASK_COUNT; ++k) {
    std::array<std::uint8_t, 10> answers{};
    int line = 0;
    bool done = false;
    deal_task(TASK_TABLE[k]);
    // Read after the deal, since deal_task sets last_line for this task.
    const int lines = last_line + 1;

    while (!done) {
      // A stored 0 means no number yet, so the field opens empty; otherwise the earlier number is
      // offered for editing.
      std::string answer = answers[line] != 0 ? std::to_string(answers[line]) : std::string();
      gfx::blit_image(ux(BOX_X), ux(line_box_y(line)), assets::ANSWER_BOX_ACTIVE,
                      gfx::COLOR_KEY_NONE);
      gfx::set_color(0);
      std::uint8_t exit_key = 0;
      services::edit_line(services::LineVariant::FONT_LINE, FIELD_X, line_box_y(line), FIELD_LENGTH,
                          answer, exit_key, *this);
      gfx::set_color(15);
      // The plain box covers the active one together with the edited text, so the answer has to be
      // drawn again afterwards.
      gfx::blit_image(ux(BOX_X), ux(line_box_y(line)), assets::ANSWER_BOX, gfx::COLOR_KEY_NONE);
      gfx::draw_text_at(FIELD_X, line_number_y(line), answer);
      answers[line] = answer_number(answer);

      switch (exit_key) {
        case services::EXIT_ESC:
          return PLAY_LEFT;
        case services::EXIT_UP:
          line = (line + lines - 1) % lines;
          break;
        case services::EXIT_DOWN:
          line = (line + 1) % lines;
          break;
        case services::EXIT_CONFIRM: {
          // The list is judged only when every line has a number. Until then confirming just moves
          // down, so the pupil can confirm after each entry without an error being counted.
          bool complete = true;
          for (int i = 0; i < lines; ++i)
            if (answers[i] == 0) complete = false;
          if (!complete) {
            line = (line + 1) % lines;
            break;
          }
          done = order_is_right(answers);
          services::answer_judged(done, typed_order(answers, lines));
          services::show_verdict(done, VERDICT_PLACE, error_count);
          break;
        }
        default:  // Left and Right: the same line again
          break;
      }
    }
    // Keys still waiting after the verdict would otherwise land in the first field of the next
    // task.
    gfx::flush_keyboard();
  }
  return PLAY_DONE;
}

}  // namespace exercises::ordering
