// Script pieces and trace readers shared by the end-to-end runs of both
// flowchart exercises.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/flowchart/flow_example.h"
#include "support/run_algo.h"
#include "support/trace_queries.h"

namespace flowchart_e2e {

using testing_support::after_key;
using testing_support::AlgoRun;
using testing_support::count_image;
using testing_support::Events;
using testing_support::find_digits;
using testing_support::find_fill;
using testing_support::find_text;
using testing_support::grades;
using testing_support::load_shot;
using testing_support::only;
using testing_support::screen_ids;
using testing_support::Shot;
using testing_support::TraceEvent;
using testing_support::typed;
using testing_support::verdicts;

// Menu items 4 and 5: that many Down, then Enter.
inline const std::string OPEN_PART5 = "Down Down Down Down Enter\n";
inline const std::string OPEN_PART6 = "Down Down Down Down Down Enter\n";
// Keys after a judged entry come once the verdict pause has run out by
// itself and the keyboard has been emptied, so the flush keeps them.
inline const std::string AFTER_VERDICT = "wait 120\n";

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

// The slot of each block of the last deal in a run of Часть 5, read from
// the labels drawn at the slot anchors.
struct Deal {
  std::array<int, exercises::flowchart::BLOCK_COUNT> slot_of_kind{};
  std::string example;  // the example text drawn with the deal
};
std::optional<Deal> last_deal(const AlgoRun& run, const exercises::flowchart::FlowExample& example);
// The keys that place the blocks of these kinds, in this order.
std::string keys_for(const Deal& deal, std::initializer_list<int> kinds);

}  // namespace flowchart_e2e
