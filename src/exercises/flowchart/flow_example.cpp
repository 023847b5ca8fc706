/*
 * Turns an example into the expression the pupil has to type and into the labels of its chart.
 */
#include "exercises/flowchart/flow_example.h"

#include "text/cp866.h"

namespace exercises::flowchart {

std::string example_text(const FlowExample& example) {
  std::string text(example.start_value.text());
  text += example.first_step.text();
  text += example.second_step.text();
  return text;
}

// For the three middle kinds the view points into the example, which must outlive it.
std::string_view block_label(BlockKind kind, const FlowExample& example) {
  switch (kind) {
    case BLOCK_BEGIN:
      return "НАЧАЛО"_cp866;
    case BLOCK_START_VALUE:
      return example.start_value.text();
    case BLOCK_FIRST_STEP:
      return example.first_step.text();
    case BLOCK_SECOND_STEP:
      return example.second_step.text();
    case BLOCK_OUTPUT:
      return "ВЫВОД"_cp866;
    case BLOCK_END:
      return "КОНЕЦ"_cp866;
  }
  // Reached by a value outside the enum.
  return {};
}

}  // namespace exercises::flowchart
