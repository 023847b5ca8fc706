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
