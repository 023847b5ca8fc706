/*
 * Drives two stages of number series: run paints the screen, plays a stage, grades it, then does
 * the same for the second. Stage 1 takes its tasks from the member array that construct fills, so
 * construct has to come before run, while the stage 2 drawing reads the constant table directly.
 * Both stages are graded from the same error_count.
 */
#include "exercises/series/series_completion.h"

#include <iterator>
#include <string>

#include "exercises/series/series_screen.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "services/background.h"
#include "services/lesson.h"
#include "services/main_font.h"
#include "services/verdict.h"
#include "text/cp866.h"

namespace exercises::series {

namespace {

constexpr services::VerdictPlace VERDICT_PLACE = {117, 126, 117, 126, 210, 142};

// The two rows as shown, "_" for each missing number: "2 4 6 8 _ / 3 6 9 12 _".
template <typename Task>
void ask(const Task& task) {
  std::string asked;
  for (int r = 0; r < 2; ++r) {
    if (r) asked += " /";
    // The space is left out only before the very first number; the second row needs one after "
    // /".
    for (std::size_t k = 0; k < std::size(task.rows[r]); ++k)
      asked += (r || k ? " " : "") +
               (k < SHOWN_NUMBERS ? std::string(task.rows[r][k].text()) : std::string("_"));
  }
  services::question_asked(asked);
}

template <typename Task>
void draw_shown_columns(const Task& task) {
  gfx::set_color(TEXT_COLOR);
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  for (int k = 0; k < SHOWN_NUMBERS; ++k) {
    // The frame goes first, because drawn later it would wipe out the two numbers.
    draw_frame(k);
    gfx::draw_text_at(number_x(k), NUMBER_Y[0], task.rows[0][k].text());
    gfx::draw_text_at(number_x(k), NUMBER_Y[1], task.rows[1][k].text());
  }
}

}  // namespace

void SeriesCompletionExercise::construct() {
  gfx::enter_graphics_mode();
  tasks = STAGE1_TASKS;
  task_count = STAGE_TASKS;
}

void SeriesCompletionExercise::run() {
  draw_series_screen();
  int result = play_stage1();
  // Esc ends the whole exercise without a grade, while a skipped stage 1 loses only its own grade
  // and play goes on to stage 2.
  if (result == STAGE_ESC) return;
  if (result != STAGE_SKIPPED) services::grade_stage(error_count.value());

  task_count = STAGE_TASKS;
  draw_series_screen();
  result = play_stage2();
  if (result != STAGE_ESC) services::grade_stage(error_count.value());
}

void SeriesCompletionExercise::draw_series_screen() {
  services::load_screen(services::ScreenId::SERIES);
  services::stage_begins();
  services::draw_heading(TEXT_COLOR, 0,
                         {{20, "Догадайся, по какому алгоритму записаны"_cp866},
                          {33, "числовые ряды. Запиши недостающие числа."_cp866}});
}

void SeriesCompletionExercise::draw_stage1_task(int t) {
  draw_shown_columns(tasks[t]);
  draw_frame(4);
  ask(tasks[t]);
}

void SeriesCompletionExercise::draw_stage2_task(int t) {
  // Set before any drawing, since every column position is computed from it. The sixth frame then
  // starts at 47 + 5 * 40 = 247, where a step of 50 would put it at 297.
  column_step = 40;
  draw_shown_columns(STAGE2_TASKS[t]);
  draw_frame(4);
  draw_frame(5);
  ask(STAGE2_TASKS[t]);
}

void SeriesCompletionExercise::give_verdict(bool right, std::string_view typed) {
  services::answer_judged(right, typed);
  services::show_verdict(right, VERDICT_PLACE, error_count);
}

}  // namespace exercises::series
