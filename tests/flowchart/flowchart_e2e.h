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

namespace flowchart_e2e {

using testing_support::AlgoRun;
using testing_support::TraceEvent;
using Events = std::vector<TraceEvent>;

// Menu items 4 and 5: that many Down, then Enter.
inline const std::string OPEN_PART5 = "Down Down Down Down Enter\n";
inline const std::string OPEN_PART6 = "Down Down Down Down Down Enter\n";
// Keys after a judged entry come once the verdict pause has run out by
// itself and the keyboard has been emptied, so the flush keeps them.
inline const std::string AFTER_VERDICT = "wait 120\n";

// Each character one key; nothing for an empty text.
std::string typed(std::string_view chars);

// The slot of each block of the last deal in a run of Часть 5, read from
// the labels drawn at the slot anchors.
struct Deal {
  std::array<int, exercises::flowchart::BLOCK_COUNT> slot_of_kind{};
  std::string example;  // the example text drawn with the deal
};
std::optional<Deal> last_deal(const AlgoRun& run, const exercises::flowchart::FlowExample& example);
// The keys that place the blocks of these kinds, in this order.
std::string keys_for(const Deal& deal, std::initializer_list<int> kinds);

// The verdict banners in order: R for right, W for wrong.
std::string verdicts(const Events& events);
// The two numbers of every grade panel: errors and grade.
std::vector<std::pair<std::string, std::string>> grades(const AlgoRun& run);
std::vector<long long> screen_ids(const AlgoRun& run);

// Events from the n-th read of key byte code on (n from 0); empty if none.
Events after_key(const AlgoRun& run, int code, int n = 0);
Events only(const Events& events, std::string_view ev);
int count_image(const Events& events, std::string_view name, long long x, long long y);
const TraceEvent* find_text(const Events& events, long long x, long long y, std::string_view text);
const TraceEvent* find_digits(const Events& events, long long x, long long y, long long align,
                              std::string_view text);
const TraceEvent* find_fill(const Events& events, long long x1, long long y1, long long x2,
                            long long y2, long long color);

// A shot of the run as 320 x 200 palette indices.
struct Shot {
  std::vector<unsigned char> pixels, palette;
  bool ok = false;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * 320 + x)]; }
};
Shot read_shot(const AlgoRun& run, std::string_view name);

}  // namespace flowchart_e2e
