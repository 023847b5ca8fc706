/*
 * Runs a quiz with ten choices: each question shows a prompt, and the pupil moves a highlight or
 * types a digit until the right choice is confirmed. ask_questions owns the loop and the
 * selection, judge compares the selection with the answer stored in pairs, and run turns
 * error_count into a grade. Drawing goes through virtual functions, so a derived type can change
 * what is shown while keys and judging stay the same. construct has to precede run, because the
 * loop reads pairs and question_count.
 */
#include "exercises/matching/series_match_exercise.h"

#include <string>

#include "assets/stored_images.h"
#include "exercises/matching/match_tables.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/keys.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "services/background.h"
#include "services/digits.h"
#include "services/lesson.h"
#include "services/main_font.h"
#include "services/verdict.h"
#include "text/cp866.h"

namespace exercises::matching {

namespace {

using namespace gfx::keys;

constexpr std::uint8_t HINT_SHADOW_COLOR = 167;
constexpr std::uint8_t HINT_COLOR = 160;
constexpr services::VerdictPlace VERDICT_PLACE = {47, 126, 47, 126, 138, 142};
constexpr std::int16_t OP_BOX_STEP = 23;

void use_main_font(std::uint8_t horizontal, std::uint8_t vertical, std::uint16_t size) {
  gfx::set_text_align(horizontal, vertical);
  gfx::set_text_style(services::main_font, 0, size);
}

}  // namespace

void SeriesMatchExercise::use_box_text_style() { use_main_font(1, 2, 4); }

void SeriesMatchExercise::draw_colored_text(std::uint8_t color, int x, int y,
                                            std::string_view text) {
  gfx::set_color(color);
  gfx::draw_text_at(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text);
}

void SeriesMatchExercise::construct() {
  pairs = SERIES_ALGORITHM_PAIRS;
  question_count = QUESTION_COUNT;
}

void SeriesMatchExercise::run() {
  draw_screen();
  if (ask_questions() != ASK_LEFT) services::grade_stage(error_count.value());
}

std::uint8_t SeriesMatchExercise::ask_questions() {
  error_count.reset();
  std::uint8_t selection = 0;
  // The row now painted as highlighted. Keeping it apart from selection lets a key press repaint
  // just the two rows that change.
  std::uint8_t shown_selection = 0;
  for (std::uint8_t b = 0; b < question_count; ++b) draw_choice(MODE_NORMAL, b);

  for (std::uint8_t q = 0; q < question_count; ++q) {
    draw_prompt(q);
    services::question_asked(prompt_text(q));
    // The selection is not reset between questions, so the row confirmed last is the starting
    // point of the next question.
    draw_choice(MODE_HIGHLIGHTED, selection);
    bool solved = false;
    while (!solved) {
      std::uint8_t ch = gfx::read_key();
      // A zero byte announces an extended key, whose scan code comes with a second read. ch stays
      // 0 on this path, so the digit, Enter and Esc tests below ignore it.
      if (ch == 0) {
        switch (gfx::read_key()) {
          case SCAN_F1:
            draw_hint(pairs[q].answer);
            break;
          case SCAN_F10:
            stop();
            break;
          case SCAN_UP:
            // Adding 9 modulo 10 steps back by one without going below zero: 0 becomes 9, and 5
            // becomes 14 % 10 = 4. The 10 has to agree with the number of choices drawn.
            selection = static_cast<std::uint8_t>((selection + 9) % 10);
            break;
          case SCAN_DOWN:
            selection = static_cast<std::uint8_t>((selection + 1) % 10);
            break;
          default:
            break;
        }
      }
      // A digit picks its choice and confirms it at once.
      if (ch >= '0' && ch <= '9') {
        // Labels run from 1 to 9 and then 0, so '1' is index 0 and '0' is index 9. Turning ch into
        // Enter lets the shared code below move the highlight and then judge.
        selection = ch == '0' ? 9 : static_cast<std::uint8_t>(ch - '1');
        ch = KEY_ENTER;
      }
      // Repainting comes before judging, so the verdict appears with the picked row already
      // highlighted.
      if (selection != shown_selection) {
        draw_choice(MODE_NORMAL, shown_selection);
        draw_choice(MODE_HIGHLIGHTED, selection);
        shown_selection = selection;
      }
      if (ch == KEY_ENTER) judge(selection, q, solved);
      // Whatever was typed meanwhile, the key that ended a pause included, is dropped.
      gfx::flush_keyboard();
      if (ch == KEY_ESC) return ASK_LEFT;
    }
  }
  return ASK_DONE;
}

void SeriesMatchExercise::judge(std::uint8_t selection, std::uint8_t question, bool& solved) {
  // Stored answers count from 1 and selection from 0: selection 2 matches answer 3. A false result
  // keeps the caller's loop on the same question.
  solved = selection + 1 == pairs[question].answer;
  // The number reported also counts from 1, so index 9 goes out as "10" although its label shows
  // 0.
  services::answer_judged(solved, std::to_string(selection + 1));
  services::show_verdict(solved, VERDICT_PLACE, error_count);
}

// The number of the right choice in large type with a darker copy behind it;
// it stays until the banner area is painted over.
void SeriesMatchExercise::draw_hint(std::uint8_t answer) {
  const std::string text = std::to_string(answer);
  use_main_font(1, 1, 10);
  // Each color is drawn twice, one pixel apart vertically, to thicken the strokes. The shadow goes
  // first because later text covers it.
  draw_colored_text(HINT_SHADOW_COLOR, 94, 134, text);
  draw_colored_text(HINT_SHADOW_COLOR, 94, 135, text);
  draw_colored_text(HINT_COLOR, 93, 133, text);
  draw_colored_text(HINT_COLOR, 93, 134, text);
  services::hint_taken();
  services::verdict_pause();
}

std::string SeriesMatchExercise::prompt_text(std::uint8_t question) const {
  return texts_joined(pairs[question].series);
}

void SeriesMatchExercise::draw_task_lines(std::string_view first, std::string_view second) {
  // The background picture has to be in place before the task lines are drawn over it.
  services::load_screen(services::ScreenId::MATCHING);
  services::stage_begins();
  use_main_font(1, 0, 4);
  draw_colored_text(1, 96, 25, first);
  draw_colored_text(1, 96, 38, second);
}

void SeriesMatchExercise::draw_label(std::int16_t x, std::uint8_t index, std::uint8_t mode) {
  // A single char has no terminating zero, so the view is given its length. It points at this
  // local and is valid only until the function returns.
  const char label = choice_label(index);
  draw_colored_text(mode == MODE_HIGHLIGHTED ? LABEL_COLOR_HIGHLIGHTED : LABEL_COLOR_NORMAL, x,
                    choice_row(index) + 4, std::string_view(&label, 1));
}

void SeriesMatchExercise::draw_screen() {
  draw_task_lines("Для указанного ряда чисел"_cp866, "выбери подходящий алгоритм."_cp866);
}

void SeriesMatchExercise::draw_prompt(std::uint8_t question) {
  use_box_text_style();
  gfx::blit_image(43, 70, assets::SERIES_BOX_NORMAL, BOX_COLOR_KEY);
  for (std::size_t i = 0; i < SERIES_LENGTH; ++i)
    draw_colored_text(i % 2 == 0 ? 14 : 15, 56 + 20 * static_cast<int>(i), 74,
                      pairs[question].series[i].text());
}

void SeriesMatchExercise::draw_choice(std::uint8_t mode, std::uint8_t index) {
  const int y = choice_row(index);
  use_box_text_style();
  const bool highlighted = mode == MODE_HIGHLIGHTED;
  const gfx::StoredImage& box = highlighted ? assets::OP_BOX_SELECTED : assets::OP_BOX_NORMAL;
  const std::uint8_t op_color = highlighted ? 0 : 15;
  for (std::size_t k = 0; k < ALGORITHM_LENGTH; ++k) {
    const int x = 215 + OP_BOX_STEP * static_cast<int>(k);
    gfx::blit_image(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), box,
                    BOX_COLOR_KEY);
    // With a step of 23, pixels x + 21 and x + 22 lie just before the next box, so the line joins
    // neighbours and the last box has none.
    if (k + 1 < ALGORITHM_LENGTH) {
      gfx::set_color(15);
      gfx::draw_line(x + 21, y + 6, x + 22, y + 6);
    }
    draw_colored_text(op_color, x + 11, y + 4, pairs[index].algorithm[k].text());
  }
  draw_label(205, index, mode);
}

}  // namespace exercises::matching
