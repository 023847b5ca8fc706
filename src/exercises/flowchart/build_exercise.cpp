/*
 * Runs the exercise in which a six-block chart is put together with number keys and its example is
 * then solved. run() takes the sets in turn; for each example play_set() calls build_chart(),
 * which deals the blocks into slots and reads keys until the chart is right, and then
 * answer_example(), which asks until the typed result matches. slot_kinds links the deal to the
 * key presses, while chosen_kinds and typed_keys hold what has been put on the chart so far. Esc
 * in either loop comes back as SET_LEFT, and run() then ends the whole exercise, not just the set.
 */
#include "exercises/flowchart/build_exercise.h"

#include <string>

#include "assets/chart_colours.h"
#include "assets/stored_images.h"
#include "exercises/flowchart/block_deal.h"
#include "exercises/flowchart/example_catalogue.h"
#include "exercises/flowchart/flow_drawing.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/keys.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "services/background.h"
#include "services/digits.h"
#include "services/lesson.h"
#include "services/line_editor.h"
#include "services/main_font.h"
#include "services/random.h"
#include "services/verdict.h"
#include "text/cp866.h"

namespace exercises::flowchart {

namespace {

using namespace gfx::keys;

constexpr std::int16_t LEGEND_X = 255;
constexpr std::uint16_t LEGEND_COLOR = 5;
constexpr std::uint16_t LABEL_COLOR = 15;
constexpr std::uint16_t SLOT_BAR_COLOR = 111;
// Also the colour key for the blocks, so pixels of a block image in this colour are left undrawn.
constexpr std::uint16_t CHART_BACKGROUND = assets::CHART_AREA_COLOUR;
constexpr std::uint16_t EXAMPLE_PANEL_COLOR = 158;
constexpr services::VerdictPlace VERDICT_PLACE = {213, 13, 213, 13, 305, 30};
constexpr std::int16_t CHART_X = 233;
constexpr std::int16_t CHART_TOP = 50;
// Puts the output block's left edge at 233 - 7 = 226, which is where remove_block() starts to
// erase; the two must change together.
constexpr std::int16_t CHART_OUTPUT_SHIFT = 7;
// In a slot the output block starts at slot.x + 20 - 8 = slot.x + 12, the left edge of the slot's
// bar.
constexpr std::int16_t SLOT_OUTPUT_SHIFT = 8;

// The rows of the pupil's chart; an empty row holds 0, which reads like the
// begin block.
std::array<std::uint8_t, BLOCK_COUNT> chosen_kinds;

std::int16_t chart_row_top(int row) {
  return static_cast<std::int16_t>(CHART_TOP + BLOCK_ROW_PITCH * row);
}

// The legend shares the verdict area; the narrower right banner would leave
// parts of it standing.
void clear_verdict_area() {
  gfx::set_color(services::VERDICT_AREA_COLOR);
  gfx::fill_rect(VERDICT_PLACE.area_x1, VERDICT_PLACE.area_y1, VERDICT_PLACE.area_x2,
                 VERDICT_PLACE.area_y2);
}

// Takes the last block off the chart, with the arrow below it; the arrow of
// the row above stays.
void remove_block(std::uint8_t& placed_count) {
  if (placed_count == 0) return;
  gfx::set_color(CHART_BACKGROUND);
  --placed_count;
  // Back to the empty value, so that judge_chart() does not count a block that is no longer on the
  // chart.
  chosen_kinds[placed_count] = 0;
  const std::int16_t top = chart_row_top(placed_count);
  gfx::fill_rect(226, top, 283, top + 23);
}

void clear_example_panel() {
  gfx::set_color(EXAMPLE_PANEL_COLOR);
  gfx::fill_rect(20, 45, 185, 70);
}

}  // namespace

void FlowchartBuildExercise::construct() { example_count = EXAMPLES_PER_SET; }

void FlowchartBuildExercise::run() {
  for (const ExampleSet& set : BUILD_SETS) {
    draw_build_screen();
    current_set = set;
    if (play_set() == SET_LEFT) return;
    // Reached only when the set was played to its end. The count is not reset between sets, so a
    // later stage is graded with the earlier errors included.
    services::grade_stage(error_count.value());
  }
}

void FlowchartBuildExercise::draw_build_screen() {
  services::load_screen(services::ScreenId::FLOWCHART_BUILD);
  services::stage_begins();
  // Comes before the key labels because it also sets the font and alignment they are drawn with.
  draw_legend(LEGEND_X, LEGEND_COLOR);
  gfx::set_color(LABEL_COLOR);
  for (std::size_t i = 0; i < BLOCK_COUNT; ++i) {
    const SlotOffset cap = KEY_CAP_POSITIONS[i];
    gfx::blit_image(static_cast<std::uint16_t>(cap.x + 70), static_cast<std::uint16_t>(cap.y + 110),
                    assets::KEY_CAP, KEY_CAP_COLOR_KEY);
    gfx::draw_text_at(static_cast<std::int16_t>(cap.x + 79), static_cast<std::int16_t>(cap.y + 118),
                      KEY_LABELS.substr(i, 1));
  }
}

void FlowchartBuildExercise::deal_blocks(std::uint8_t example_index) {
  const FlowExample& example = current_set.examples[example_index];
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  services::seed_from_clock();
  shuffle_kinds(slot_kinds);
  for (std::size_t i = 0; i < BLOCK_COUNT; ++i) {
    const SlotOffset slot = SLOT_POSITIONS[i];
    gfx::set_color(SLOT_BAR_COLOR);
    gfx::fill_rect(slot.x + 12, slot.y + 110, slot.x + 69, slot.y + 128);
    gfx::set_color(LABEL_COLOR);
    draw_block(static_cast<BlockKind>(slot_kinds[i]), static_cast<std::int16_t>(slot.x + 20),
               static_cast<std::int16_t>(slot.y + 110), example, CHART_BACKGROUND,
               SLOT_OUTPUT_SHIFT);
  }
  services::draw_digit_string(100, 64, 1, example_text(example));
  // Key k + 1 puts block dealt[k]: the blocks numbered top to bottom as the
  // right chart has them.
  std::array<std::uint8_t, BLOCK_COUNT> dealt{};
  // Key 1 reads slot_kinds[4 - 1]; if the output block (kind 4) was dealt there, dealt[0] becomes
  // 5.
  for (std::size_t k = 0; k < BLOCK_COUNT; ++k)
    dealt[k] = static_cast<std::uint8_t>(slot_kinds[KEY_TO_SLOT[k] - 1] + 1);
  services::question_asked(example_text(example), dealt);
}

std::uint8_t FlowchartBuildExercise::play_set() {
  for (std::uint8_t e = 0; e < example_count && e < EXAMPLES_PER_SET; ++e) {
    if (build_chart(e) == SET_LEFT) return SET_LEFT;
    if (answer_example(e) == SET_LEFT) return SET_LEFT;
    // The finished chart stays in view while the result is typed. It has to go before the next
    // build_chart(), which starts again from row 0.
    gfx::set_color(CHART_BACKGROUND);
    gfx::fill_rect(210, 45, 300, 190);
  }
  return SET_DONE;
}

std::uint8_t FlowchartBuildExercise::build_chart(std::uint8_t example_index) {
  chosen_kinds.fill(0);
  typed_keys.clear();
  std::uint8_t placed_count = 0;
  deal_blocks(example_index);
  draw_prompt(100, "Составь блок схему"_cp866, "для примера."_cp866);

  for (;;) {
    const std::uint8_t key = gfx::read_key();
    // A zero announces a special key whose scan code is the next read. key stays 0, so none of the
    // branches below takes it and the loop reads on.
    if (key == 0) {
      const std::uint8_t scan = gfx::read_key();
      if (scan == SCAN_F10) stop();
      // Alt+G fills in the right order unseen; Enter then passes the chart.
      if (scan == SCAN_ALT_G)
        for (std::uint8_t i = 0; i < BLOCK_COUNT; ++i) chosen_kinds[i] = i;
    }
    if (key >= '1' && key <= '6') {
      place_block(key, example_index, placed_count);
    } else if (key == KEY_BACKSPACE) {
      // Must be tested before remove_block() lowers the count. It keeps one typed key for each
      // placed block, and pop_back() on an empty string is undefined.
      if (placed_count > 0) typed_keys.pop_back();
      remove_block(placed_count);
    } else if (key == KEY_ENTER) {
      // After a wrong verdict the blocks stay where they are, and the pupil corrects them with
      // Backspace.
      if (judge_chart()) return SET_DONE;
    } else if (key == KEY_ESC) {
      return SET_LEFT;
    }
  }
}

void FlowchartBuildExercise::place_block(std::uint8_t key, std::uint8_t example_index,
                                         std::uint8_t& placed_count) {
  // draw_block() writes the label in the current colour, which an arrow, an erased block or the
  // legend has changed since.
  gfx::set_color(LABEL_COLOR);
  // A full chart ignores further keys; a seventh block would be written past the end of
  // chosen_kinds.
  if (placed_count >= BLOCK_COUNT) return;
  typed_keys += static_cast<char>(key);
  // Key 5 gives KEY_TO_SLOT[4] - 1 = 1, the slot whose cap shows 5. The slot is not emptied, so
  // the same block can be put down twice; such a chart does not pass.
  const std::uint8_t slot = static_cast<std::uint8_t>(KEY_TO_SLOT[key - '1'] - 1);
  const std::uint8_t kind = slot_kinds[slot];
  chosen_kinds[placed_count] = kind;
  const std::int16_t top = chart_row_top(placed_count);
  draw_block(static_cast<BlockKind>(kind), CHART_X, top, current_set.examples[example_index],
             CHART_BACKGROUND, CHART_OUTPUT_SHIFT);
  if (placed_count != BLOCK_COUNT - 1) draw_arrow(CHART_X, top);
  ++placed_count;
}

bool FlowchartBuildExercise::judge_chart() {
  bool right = true;
  // Kinds ascend in chart order, so row i must hold kind i. An unfinished chart fails without a
  // test of its own: with five blocks placed, row 5 still holds 0 instead of 5.
  for (std::uint8_t i = 0; i < BLOCK_COUNT; ++i) right = right && chosen_kinds[i] == i;
  services::answer_judged(right, typed_keys);
  if (right) clear_verdict_area();
  services::show_verdict(right, VERDICT_PLACE, error_count);
  draw_legend(LEGEND_X, LEGEND_COLOR);
  return right;
}

std::uint8_t FlowchartBuildExercise::answer_example(std::uint8_t example_index) {
  const FlowExample& example = current_set.examples[example_index];
  const std::string shown = example_text(example) + "=";
  // Reported once, outside the loop: another try after a wrong answer is not a new question.
  services::question_asked(shown);
  for (;;) {
    clear_example_panel();
    std::string text;
    services::draw_digit_string(117, 64, 2, shown);
    gfx::set_color(LABEL_COLOR);
    std::uint8_t exit_key = 0;
    services::edit_line(services::LineVariant::GLYPH_LINE, 118, 52, 3, text, exit_key, *this);
    if (exit_key == services::EXIT_ESC) return SET_LEFT;

    clear_example_panel();
    services::draw_digit_string(117, 64, 2, shown);
    services::draw_digit_string(118, 64, 0, text);
    // Compared as texts: "027" is not "27", and an empty answer is wrong too.
    const bool right = text == example.answer.text();
    services::answer_judged(right, text);
    if (right) clear_verdict_area();
    services::show_verdict(right, VERDICT_PLACE, error_count);
    draw_legend(LEGEND_X, LEGEND_COLOR);
    clear_example_panel();
    if (right) return SET_DONE;
  }
}

}  // namespace exercises::flowchart
