// Blocks, arrows, the operator legend and the prompt of both flowchart
// screens.
#pragma once

#include <cstdint>
#include <string_view>

#include "exercises/flowchart/flow_example.h"

namespace exercises::flowchart {

constexpr std::int16_t BLOCK_ROW_PITCH = 23;

// Expects set_text_style(main_font, 0, 4) and set_text_align(1, 1); the label
// is drawn in the current colour. The output block is drawn output_shift
// pixels left of the anchor, because it is wider than the others.
void draw_block(BlockKind kind, std::int16_t anchor_x, std::int16_t top_y,
                const FlowExample& example, std::uint16_t color_key, std::int16_t output_shift);

// The arrow below the block whose row starts at top_y; leaves colour 193.
void draw_arrow(std::int16_t anchor_x, std::int16_t top_y);

// "* - умножить" and "/ - делить", centred on x.
void draw_legend(std::int16_t x, std::uint16_t color);

// The two prompt lines on their box at the top left, centred on x.
void draw_prompt(std::int16_t x, std::string_view first_line, std::string_view second_line);

}  // namespace exercises::flowchart
