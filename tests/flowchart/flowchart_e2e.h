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

// The six choice slots of Часть 5 as the pupil sees them: the block's anchor,
// the slot bar, the key cap, its label and the key that picks the slot.
struct SlotPlace {
  int anchor_x, anchor_y;
  int bar_x1, bar_y1, bar_x2, bar_y2;
  int cap_x, cap_y, label_x, label_y;
  char key;
};
inline constexpr SlotPlace SLOTS[6] = {
    {30, 110, 22, 110, 79, 128, 80, 110, 89, 118, '6'},
    {20, 130, 12, 130, 69, 148, 70, 130, 79, 138, '5'},
    {30, 150, 22, 150, 79, 168, 80, 150, 89, 158, '4'},
    {125, 110, 117, 110, 174, 128, 100, 110, 109, 118, '1'},
    {135, 130, 127, 130, 184, 148, 110, 130, 119, 138, '2'},
    {125, 150, 117, 150, 174, 168, 100, 150, 109, 158, '3'},
};
const SlotPlace& slot_of_key(char key);

// A deal of Часть 5 as its question says it: the key that places each kind
// of block, and the example.
struct Deal {
  std::array<char, exercises::flowchart::BLOCK_COUNT> key_of_kind{};
  std::string example;
};
std::vector<Deal> deals(const AlgoRun& run);
std::optional<Deal> last_deal(const AlgoRun& run);
// The keys that place the blocks of these kinds, in this order.
std::string keys_for(const Deal& deal, std::initializer_list<int> kinds);

// The picture of each kind of block.
const char* image_of(int kind);

}  // namespace flowchart_e2e
