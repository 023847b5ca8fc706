// Stage 2: two missing numbers per row, in columns 4 and 5, four fields.
// One field is edited per pass; the arrows move between the fields and
// Enter on an unfinished task walks them in reading order.
#include <string>

#include "exercises/series/series_completion.h"
#include "exercises/series/series_screen.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "services/line_editor.h"

namespace exercises::series {

namespace {

constexpr int FIELDS = 4;

// Field 0 is the idle pass between field 3 and field 2 of the Enter walk.
struct Field {
  int column;
  int row;
  int vertical;    // Up or Down
  int horizontal;  // Left or Right
};
constexpr Field FIELD_TABLE[FIELDS + 1] = {
    {0, 0, 0, 0}, {4, 0, 2, 3}, {4, 1, 1, 4}, {5, 0, 4, 1}, {5, 1, 3, 2},
};

const NumberText& expected(const Stage2Task& task, int field) {
  const Field& f = FIELD_TABLE[field];
  return task.rows[f.row][f.column];
}

void draw_answers(const std::string (&answers)[FIELDS + 1], int except_field) {
  for (int field = 1; field <= FIELDS; ++field)
    if (field != except_field)
      draw_answer(FIELD_TABLE[field].column, FIELD_TABLE[field].row, answers[field]);
}

}  // namespace

int SeriesCompletionExercise::play_stage2() {
  error_count.reset();
  std::uint8_t exit_code = services::EXIT_ENTER;
  for (int t = 0; t < task_count; ++t) {
    draw_stage2_task(t);
    const Stage2Task& task = STAGE2_TASKS[t];
    std::string answers[FIELDS + 1];  // answers[0] belongs to no field
    int field = 1;
    bool unsolved = true;
    while (unsolved) {
      gfx::flush_keyboard();
      gfx::set_color(TEXT_COLOR);
      gfx::set_text_align(1, 0);
      draw_frame(4);
      draw_frame(5);
      draw_answers(answers, field);

      gfx::set_text_align(0, 0);
      gfx::set_color(TYPING_COLOR);
      if (field != 0) {
        const Field& f = FIELD_TABLE[field];
        services::edit_line(services::LineVariant::FONT_LINE_F1, field_x(f.column), FIELD_Y[f.row],
                            ANSWER_LENGTH, answers[field], exit_code, *this);
      }

      switch (exit_code) {
        case services::EXIT_UP:
        case services::EXIT_DOWN:
          field = FIELD_TABLE[field].vertical;
          break;
        case services::EXIT_LEFT:
        case services::EXIT_RIGHT:
          field = FIELD_TABLE[field].horizontal;
          break;
        case services::EXIT_ESC:
          return STAGE_ESC;
        case services::EXIT_F1:
          show_hint(expected(task, field));
          break;
        default:  // '+' only closes and reopens the field
          break;
      }

      if (exit_code == services::EXIT_ENTER) {
        bool all_filled = true;
        for (int f = 1; f <= FIELDS; ++f) all_filled = all_filled && !answers[f].empty();
        if (all_filled) {
          gfx::set_text_align(1, 0);
          gfx::set_color(TEXT_COLOR);
          draw_frame(4);
          draw_frame(5);
          draw_answers(answers, 0);
          bool right = true;
          for (int f = 1; f <= FIELDS; ++f)
            right = right && answer_matches(expected(task, f), answers[f]);
          // Row by row, as the question shows them.
          give_verdict(right,
                       answers[1] + " " + answers[3] + " / " + answers[2] + " " + answers[4]);
          unsolved = !right;
        } else {
          field = (field + 2) % (FIELDS + 1);
          clear_feedback_area();
        }
      }
      exit_code = services::EXIT_ENTER;
    }
  }
  return STAGE_DONE;
}

}  // namespace exercises::series
