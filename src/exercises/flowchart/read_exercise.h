// "Алгоритмы. Часть 6": the pupil reads a complete flowchart, writes the
// example it computes and then the example's result.
#pragma once

#include <cstdint>
#include <string_view>

#include "exercises/flowchart/flow_example.h"
#include "services/error_count.h"
#include "services/exercise.h"

namespace exercises::flowchart {

// One static instance lives for the whole run. construct() sets only
// example_count: error_count goes on counting over every run.
class FlowchartReadExercise final : public services::Exercise {
 public:
  void construct();
  void run() override;

 private:
  // Where an entry is typed and how the typed text is shown after it.
  struct Entry {
    std::string_view expected;
    std::string_view prefix;  // drawn before the field, ending at text_x - 1
    std::int16_t field_x;
    std::int16_t max_len;
    std::int16_t text_x;
    std::uint8_t text_align;
  };

  void draw_read_screen();
  void draw_flowchart(std::uint8_t example_index);
  std::uint8_t play_set();
  std::uint8_t ask_until_right(const Entry& entry);

  ExampleSet current_set;
  std::uint8_t example_count;
  services::ErrorCount<std::uint16_t> error_count;
};

}  // namespace exercises::flowchart
