// Evaluates the catalogue examples independently of the program: with the
// usual order of operations, and block by block as a chart reads.
#pragma once

#include <optional>
#include <string_view>

namespace flowchart_test {

// Whole numbers and + - * /; nullopt for bad syntax or a division with a
// remainder.
std::optional<long> evaluate_with_precedence(std::string_view text);
std::optional<long> evaluate_left_to_right(std::string_view text);

}  // namespace flowchart_test
