// "Алгоритмы. Часть 5": the pupil builds the six-block flowchart of an
// example from blocks dealt in random order, then types its result.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "exercises/flowchart/flow_example.h"
#include "services/error_count.h"
#include "services/exercise.h"

namespace exercises::flowchart {

struct SlotOffset {
  std::int16_t x, y;
};

// Two columns of three choice slots, each with a key cap beside it.
constexpr std::array<SlotOffset, BLOCK_COUNT> SLOT_POSITIONS = {
    {{10, 0}, {0, 20}, {10, 40}, {105, 0}, {115, 20}, {105, 40}}};
constexpr std::array<SlotOffset, BLOCK_COUNT> KEY_CAP_POSITIONS = {
    {{10, 0}, {0, 20}, {10, 40}, {30, 0}, {40, 20}, {30, 40}}};
// The digit on the key cap of slot i.
constexpr std::string_view KEY_LABELS = "654123";
// Key "1" + k picks slot KEY_TO_SLOT[k] - 1: always the slot showing that digit.
constexpr std::array<std::uint8_t, BLOCK_COUNT> KEY_TO_SLOT = {4, 5, 6, 3, 2, 1};
// No pixel of the key cap has this colour, so every pixel is drawn.
constexpr std::uint16_t KEY_CAP_COLOR_KEY = 711;

// One static instance lives for the whole run. construct() sets only
// example_count: error_count goes on counting over every run.
class FlowchartBuildExercise final : public services::Exercise {
 public:
  void construct();
  void run() override;

 private:
  void draw_build_screen();
  void deal_blocks(std::uint8_t example_index);
  std::uint8_t play_set();
  std::uint8_t build_chart(std::uint8_t example_index);
  std::uint8_t answer_example(std::uint8_t example_index);
  void place_block(std::uint8_t key, std::uint8_t example_index, std::uint8_t& placed_count);
  bool judge_chart();  // shows the verdict; true when the chart is right

  ExampleSet current_set;
  std::array<std::uint8_t, BLOCK_COUNT> slot_kinds;
  std::uint8_t example_count;
  services::ErrorCount<std::uint16_t> error_count;
  std::string typed_keys;  // the keys of the blocks on the chart, top first
};

}  // namespace exercises::flowchart
