// The material both flowchart exercises share: an arithmetic example of a
// start number and two operations, and the kinds of the six blocks of its
// chart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace exercises::flowchart {

// A length byte and up to four characters; the bytes behind the text are zero.
struct StepText {
  std::uint8_t length;
  std::array<char, 4> chars;

  constexpr std::string_view text() const {
    return {chars.data(), length <= chars.size() ? length : chars.size()};
  }
};
static_assert(sizeof(StepText) == 5);

struct FlowExample {
  StepText start_value;  // "7"
  StepText first_step;   // "*8"
  StepText second_step;  // "+34"
  StepText answer;       // "90", the value under the usual order of operations
};
static_assert(sizeof(FlowExample) == 20);

constexpr std::size_t EXAMPLES_PER_SET = 5;

struct ExampleSet {
  std::array<FlowExample, EXAMPLES_PER_SET> examples;
};
static_assert(sizeof(ExampleSet) == 100);

// Ascending kinds are the order of the chart from top to bottom.
enum BlockKind : std::uint8_t {
  BLOCK_BEGIN = 0,
  BLOCK_START_VALUE = 1,
  BLOCK_FIRST_STEP = 2,
  BLOCK_SECOND_STEP = 3,
  BLOCK_OUTPUT = 4,
  BLOCK_END = 5,
};
constexpr std::uint8_t BLOCK_COUNT = 6;

// What a play_set returns: the pupil left with Esc, or every example is done.
constexpr std::uint8_t SET_DONE = 0;
constexpr std::uint8_t SET_LEFT = 10;

consteval StepText step(std::string_view s) {
  StepText t{};
  if (s.size() > t.chars.size()) throw "a step holds at most four characters";
  t.length = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) t.chars[i] = s[i];
  return t;
}

// The three middle fields joined with nothing between them: 7*8+34.
std::string example_text(const FlowExample& example);

// The text on a block of the given kind: the fixed words of the terminal and
// output blocks, the example's field for the three process blocks.
std::string_view block_label(BlockKind kind, const FlowExample& example);

}  // namespace exercises::flowchart
