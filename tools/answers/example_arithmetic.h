// The arithmetic of the exercises' catalogues for the teacher's keys (the
// answer keys and the worksheets' keys): an operation like "*2" applied, an
// example's value under the order of operations and block by block.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exercises/flowchart/example_catalogue.h"

namespace tools {

int number(std::string_view digits);
// One operation ("*2") applied to n; nothing when a division is not exact.
std::optional<int> apply(int n, std::string_view operation);
// a op1 b op2 c under the usual order of operations.
std::optional<int> value_of(const exercises::flowchart::FlowExample& e);
// The blocks applied one after the other, top to bottom.
std::optional<int> step_by_step(const exercises::flowchart::FlowExample& e);
// Where the blocks one after the other do not give the answer, the note
// the keys carry ("по блокам подряд вышло бы 102"); else empty. UTF-8.
std::string order_remark(const exercises::flowchart::FlowExample& e);

}  // namespace tools
