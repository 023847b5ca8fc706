// Stage 1: one missing number per row, both in column 4. Each pass edits
// the row-1 field and then the row-2 field, unless the last key says to
// leave one out, and judges the task once both answers are filled.
#include <string>

#include "exercises/series/series_completion.h"
#include "exercises/series/series_screen.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "services/line_editor.h"

namespace exercises::series {

namespace {

constexpr int ANSWER_COLUMN = 4;
constexpr int MISSING = 4;  // index of position 5 in a row
// No editor exit: after a hint the other field of the pass is left out, so
// that editing goes back to the field that asked for the hint.
constexpr std::uint8_t AFTER_HINT = 6;

void prepare_typing() {
  gfx::set_color(TYPING_COLOR);
  gfx::set_text_align(0, 0);
}

void prepare_answer() {
  gfx::set_color(TEXT_COLOR);
  gfx::set_text_align(1, 0);
}

}  // namespace

int SeriesCompletionExercise::play_stage1() {
  error_count.reset();
  column_step = 50;
  std::uint8_t exit_code = services::EXIT_ENTER;
  for (int t = 0; t < task_count; ++t) {
    draw_stage1_task(t);
    const SeriesTask& task = tasks[t];
    std::string answers[2];
    bool unsolved = true;
    while (unsolved) {
      gfx::flush_keyboard();
      draw_frame(ANSWER_COLUMN);
      prepare_answer();
      draw_answer(ANSWER_COLUMN, 1, answers[1]);

      if (exit_code == services::EXIT_F1) {
        exit_code = AFTER_HINT;
      } else {
        prepare_typing();
        services::edit_line(services::LineVariant::FONT_LINE_F1, field_x(ANSWER_COLUMN), FIELD_Y[0],
                            ANSWER_LENGTH, answers[0], exit_code, *this);
      }
      if (exit_code == services::EXIT_ESC) return STAGE_ESC;
      if (exit_code == services::EXIT_PLUS) return STAGE_SKIPPED;
      if (exit_code == services::EXIT_F1) show_hint(task.rows[0][MISSING]);

      draw_frame(ANSWER_COLUMN);
      prepare_answer();
      draw_answer(ANSWER_COLUMN, 0, answers[0]);

      if (exit_code == services::EXIT_F1) {
        exit_code = AFTER_HINT;
      } else if (exit_code == services::EXIT_ENTER && !answers[1].empty()) {
        // Enter in row 1 with row 2 filled goes straight to the verdict.
      } else {
        prepare_typing();
        services::edit_line(services::LineVariant::FONT_LINE_F1, field_x(ANSWER_COLUMN), FIELD_Y[1],
                            ANSWER_LENGTH, answers[1], exit_code, *this);
      }
      if (exit_code == services::EXIT_ESC) return STAGE_ESC;
      if (exit_code == services::EXIT_PLUS) return STAGE_SKIPPED;
      if (exit_code == services::EXIT_F1) show_hint(task.rows[1][MISSING]);

      prepare_answer();
      draw_answer(ANSWER_COLUMN, 1, answers[1]);

      if (exit_code == services::EXIT_ENTER && !answers[0].empty() && !answers[1].empty()) {
        const bool right = answer_matches(task.rows[0][MISSING], answers[0]) &&
                           answer_matches(task.rows[1][MISSING], answers[1]);
        give_verdict(right, answers[0] + " / " + answers[1]);
        unsolved = !right;
      } else {
        clear_feedback_area();
      }
    }
  }
  return STAGE_DONE;
}

}  // namespace exercises::series
