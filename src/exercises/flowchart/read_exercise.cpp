/*
 * Runs the exercise in which a finished chart is shown, the pupil writes down its example and then
 * solves it. run() takes the sets in turn, and play_set() draws the chart of each example and asks
 * the two questions one after the other. Both go through ask_until_right(), which repeats a
 * question until the entry matches; an Entry tells it the expected text and the layout. Esc comes
 * back as SET_LEFT through play_set() to run(), which ends the exercise without grading that set.
 */
#include "exercises/flowchart/read_exercise.h"

#include <string>

#include "exercises/flowchart/example_catalogue.h"
#include "exercises/flowchart/flow_drawing.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "services/background.h"
#include "services/digits.h"
#include "services/lesson.h"
#include "services/line_editor.h"
#include "services/main_font.h"
#include "services/verdict.h"
#include "text/cp866.h"

namespace exercises::flowchart {

namespace {

constexpr std::int16_t LEGEND_X = 265;
constexpr std::uint16_t LABEL_COLOR = 15;
constexpr std::int16_t CHART_X = 55;
constexpr std::int16_t CHART_TOP = 49;
constexpr std::int16_t CHART_OUTPUT_SHIFT = 8;
constexpr std::uint16_t ENTRY_PANEL_COLOR = 120;
constexpr services::VerdictPlace VERDICT_PLACE = {193, 105, 193, 105, 285, 121};

// The chart's blocks top to bottom: "НАЧАЛО | 7 | *8 | +34 | ВЫВОД | КОНЕЦ".
std::string chart_text(const FlowExample& example) {
  std::string text;
  for (std::uint8_t k = 0; k < BLOCK_COUNT; ++k)
    text += (k ? " | " : "") + std::string(block_label(static_cast<BlockKind>(k), example));
  return text;
}

void clear_entry_panel() {
  gfx::set_color(ENTRY_PANEL_COLOR);
  gfx::fill_rect(152, 50, 290, 85);
}

}  // namespace

void FlowchartReadExercise::construct() { example_count = EXAMPLES_PER_SET; }

void FlowchartReadExercise::run() {
  for (const ExampleSet& set : READ_SETS) {
    draw_read_screen();
    current_set = set;
    if (play_set() == SET_LEFT) return;
    // The count runs on from set to set, so each stage is graded with the errors of the earlier
    // ones included.
    services::grade_stage(error_count.value());
  }
}

void FlowchartReadExercise::draw_read_screen() {
  services::load_screen(services::ScreenId::FLOWCHART_READ);
  services::stage_begins();
  // Drawn once for each set. The verdict is shown much lower on this screen, so the legend need
  // not be restored after it.
  draw_legend(LEGEND_X, LABEL_COLOR);
}

// The blocks are opaque and always at the same places, so a new chart covers
// the one before without clearing.
void FlowchartReadExercise::draw_flowchart(std::uint8_t example_index) {
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  for (std::uint8_t row = 0; row < BLOCK_COUNT; ++row) {
    const auto top = static_cast<std::int16_t>(CHART_TOP + BLOCK_ROW_PITCH * row);
    // Set again for each row, because draw_arrow() leaves its own colour and draw_block() writes
    // the label in the current one.
    gfx::set_color(LABEL_COLOR);
    draw_block(static_cast<BlockKind>(row), CHART_X, top, current_set.examples[example_index],
               gfx::COLOR_KEY_NONE, CHART_OUTPUT_SHIFT);
    if (row + 1 < BLOCK_COUNT) draw_arrow(CHART_X, top);
  }
}

std::uint8_t FlowchartReadExercise::play_set() {
  for (std::uint8_t e = 0; e < example_count && e < EXAMPLES_PER_SET; ++e) {
    const FlowExample& example = current_set.examples[e];
    const std::string text = example_text(example);
    const std::string shown = text + "=";
    draw_flowchart(e);

    draw_prompt(110, "По блок-схеме"_cp866, "запиши пример."_cp866);
    services::question_asked(chart_text(example));
    // Entry holds only views of its texts, so text and shown must outlive the call, as these
    // locals do. There is no prefix here, since the example itself is what the pupil has to find.
    if (ask_until_right({text, {}, 170, 9, 230, 1}) == SET_LEFT) return SET_LEFT;

    draw_prompt(110, "Реши этот пример"_cp866, "и запиши ответ."_cp866);
    services::question_asked(shown);
    // The example with its "=" is the prefix, ending at 250, and the answer follows it from 251.
    if (ask_until_right({example.answer.text(), shown, 251, 3, 251, 0}) == SET_LEFT)
      return SET_LEFT;
  }
  return SET_DONE;
}

std::uint8_t FlowchartReadExercise::ask_until_right(const Entry& entry) {
  for (;;) {
    clear_entry_panel();
    if (!entry.prefix.empty())
      services::draw_digit_string(static_cast<std::int16_t>(entry.text_x - 1), 72, 2, entry.prefix);
    std::string text;
    gfx::set_color(LABEL_COLOR);
    // An empty entry is not judged: the field simply opens again.
    while (text.empty()) {
      std::uint8_t exit_key = 0;
      services::edit_line(services::LineVariant::GLYPH_LINE, entry.field_x, 60, entry.max_len, text,
                          exit_key, *this);
      // Esc leaves even when something has been typed. With any other exit key, an empty text goes
      // round the inner loop again.
      if (exit_key == services::EXIT_ESC) return SET_LEFT;
    }

    clear_entry_panel();
    if (!entry.prefix.empty())
      services::draw_digit_string(static_cast<std::int16_t>(entry.text_x - 1), 72, 2, entry.prefix);
    services::draw_digit_string(entry.text_x, 72, entry.text_align, text);
    // Compared character by character: for 7*8+34 the entry 8*7+34 is wrong, although its value is
    // the same.
    const bool right = text == entry.expected;
    services::answer_judged(right, text);
    services::show_verdict(right, VERDICT_PLACE, error_count);
    clear_entry_panel();
    // A wrong entry starts the outer loop again with a new, empty text and the same question.
    if (right) return SET_DONE;
  }
}

}  // namespace exercises::flowchart
