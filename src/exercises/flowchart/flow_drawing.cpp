/*
 * Draws the parts that both flowchart screens are made of: block images with their labels, the
 * arrows between rows, the legend and the prompt box. Blocks and arrows are placed relative to an
 * anchor and a row top given by the caller. The functions work through the current colour and text
 * style: draw_legend() and draw_prompt() set both for themselves, while draw_block() relies on
 * what was set before it.
 */
#include "exercises/flowchart/flow_drawing.h"

#include "assets/chart_colours.h"
#include "assets/stored_images.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "services/main_font.h"
#include "text/cp866.h"

namespace exercises::flowchart {

namespace {
constexpr std::uint16_t ARROW_COLOR = assets::CHART_ARROW_COLOUR;
}

void draw_block(BlockKind kind, std::int16_t anchor_x, std::int16_t top_y,
                const FlowExample& example, std::uint16_t color_key, std::int16_t output_shift) {
  const gfx::StoredImage* image = &assets::PROCESS_BLOCK;
  int left = anchor_x;
  int label_y = top_y + 10;
  if (kind == BLOCK_BEGIN || kind == BLOCK_END) {
    image = &assets::TERMINAL_BLOCK;
  } else if (kind == BLOCK_OUTPUT) {
    image = &assets::OUTPUT_BLOCK;
    left = anchor_x - output_shift;
    label_y = top_y + 9;  // its label sits one row higher
  }
  gfx::blit_image(static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top_y), *image,
                  color_key);
  // Placed from the anchor and not from left, so the output block's shift does not move its label
  // out of the column.
  gfx::draw_text_at(static_cast<std::int16_t>(anchor_x + 22), static_cast<std::int16_t>(label_y),
                    block_label(kind, example));
}

void draw_arrow(std::int16_t anchor_x, std::int16_t top_y) {
  gfx::set_color(ARROW_COLOR);
  const int tip_x = anchor_x + 21;
  // One pixel row above the next block: with top_y 50 the tip is at 72, and the next row starts at
  // 50 + 23 = 73.
  const int tip_y = top_y + 22;
  gfx::draw_line(tip_x, top_y + 18, tip_x, tip_y);
  gfx::draw_line(anchor_x + 19, top_y + 20, tip_x, tip_y);
  gfx::draw_line(anchor_x + 23, top_y + 20, tip_x, tip_y);
}

void draw_legend(std::int16_t x, std::uint16_t color) {
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  gfx::set_color(color);
  gfx::draw_text_at(x, 16, "* - умножить"_cp866);
  gfx::draw_text_at(x, 26, "/ - делить"_cp866);
}

void draw_prompt(std::int16_t x, std::string_view first_line, std::string_view second_line) {
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  gfx::set_color(14);
  gfx::fill_rect(20, 12, 180, 30);
  gfx::set_color(1);
  gfx::draw_text_at(x, 17, first_line);
  gfx::draw_text_at(x, 25, second_line);
}

}  // namespace exercises::flowchart
