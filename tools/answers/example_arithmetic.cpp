/*
 * Works out examples of three numbers and two operations, once under the order of operations and
 * once strictly from left to right. Both ways rest on apply, whose empty result for an impossible
 * division is passed up to the caller. order_remark compares the two to decide whether a note is
 * needed.
 */
#include "example_arithmetic.h"

namespace tools {

namespace fc = exercises::flowchart;

// Expects digits only, with a value that fits an int; an empty text gives 0.
int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

namespace {

std::optional<int> apply(int n, char op, int operand) {
  switch (op) {
    case '+':
      return n + operand;
    case '-':
      return n - operand;
    case '*':
      return n * operand;
    case '/':
      // The test for zero must come first, as the remainder would divide by it.
      if (operand == 0 || n % operand != 0) return std::nullopt;
      return n / operand;
  }
  return std::nullopt;
}

bool multiplies(char op) { return op == '*' || op == '/'; }

}  // namespace

std::optional<int> apply(int n, std::string_view operation) {
  // The operation must not be empty: its first character is the operator and the rest the operand.
  return apply(n, operation[0], number(operation.substr(1)));
}

std::optional<int> value_of(const fc::FlowExample& e) {
  const std::string_view s1 = e.first_step.text(), s2 = e.second_step.text();
  const int a = number(e.start_value.text());
  // The one case where the second operation goes first: 2 +3 *4 takes 3*4 = 12, then 2+12 = 14,
  // where left to right gives 20.
  if (multiplies(s2[0]) && !multiplies(s1[0])) {
    const auto bc = apply(number(s1.substr(1)), s2);
    if (!bc) return std::nullopt;
    return apply(a, s1[0], *bc);
  }
  const auto ab = apply(a, s1);
  return ab ? apply(*ab, s2) : std::nullopt;
}

std::optional<int> step_by_step(const fc::FlowExample& e) {
  const auto ab = apply(number(e.start_value.text()), e.first_step.text());
  return ab ? apply(*ab, e.second_step.text()) : std::nullopt;
}

std::string order_remark(const fc::FlowExample& e) {
  const auto value = value_of(e);
  const auto blocks = step_by_step(e);
  // 5 +4 /2 is worth 7, but block by block 9 does not halve, so blocks is empty and the second
  // note applies.
  if (blocks && blocks == value) return "";
  return blocks ? "по блокам подряд вышло бы " + std::to_string(*blocks)
                : "по блокам подряд не делится нацело";
}

}  // namespace tools
