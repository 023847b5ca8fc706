// What the end-to-end runs of both flowchart exercises share: the slots of
// Часть 5 and its deals, the blocks' pictures.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/flowchart/flow_example.h"
#include "support/exercise_e2e.h"

namespace flowchart_e2e {

using namespace exercise_e2e;

inline const std::string OPEN_PART5 = open_part(5);
inline const std::string OPEN_PART6 = open_part(6);

// The six choice slots of Часть 5 as the pupil sees them: the block's
// anchor and the key that picks the slot.
struct SlotPlace {
  int anchor_x, anchor_y;
  char key;
};
inline constexpr SlotPlace SLOTS[6] = {
    {30, 110, '6'},  {20, 130, '5'},  {30, 150, '4'},
    {125, 110, '1'}, {135, 130, '2'}, {125, 150, '3'},
};
const SlotPlace& slot_of_key(char key);

// A deal of Часть 5 as its question says it: the key that places each kind
// of block, and the example.
struct Deal {
  std::array<char, exercises::flowchart::BLOCK_COUNT> key_of_kind{};
  std::string example;
};
// The last deal of the run, from the questions that deal blocks.
std::optional<Deal> last_deal(const AlgoRun& run);
// The keys that place the blocks of these kinds, in this order.
std::string keys_for(const Deal& deal, std::initializer_list<int> kinds);

// The picture of each kind of block.
const char* image_of(int kind);

}  // namespace flowchart_e2e
