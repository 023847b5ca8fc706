/*
 * Reads back from a run's event trace which slot each of the six blocks was dealt to, and turns
 * block kinds into the keys that pick those slots. The Deal that last_deal returns is what
 * keys_for looks the slots up in.
 */
#include "flowchart_e2e.h"

#include "exercises/flowchart/build_exercise.h"
#include "text/cp866.h"

namespace flowchart_e2e {

namespace fc = exercises::flowchart;

std::optional<Deal> last_deal(const AlgoRun& run, const fc::FlowExample& example) {
  std::optional<Deal> last;
  // Until the first bar is seen slot_of_kind holds zeros, not -1, so no label counts.
  Deal deal;
  int labels = 0;
  for (const TraceEvent& e : run.trace) {
    // The bar of slot 0 is painted first in every deal.
    if (e.ev == "fill" && e.num("color") == 111 && e.num("x1") == SLOTS[0].bar_x1 &&
        e.num("y1") == SLOTS[0].bar_y1) {
      deal = Deal{};
      deal.slot_of_kind.fill(-1);
      labels = 0;
    }
    // The example text completes a deal only after six labels; an unfinished one never replaces
    // last.
    if (e.ev == "digits" && e.num("x") == 100 && e.num("y") == 64 && labels == 6) {
      deal.example = e.str("text");
      last = deal;
      labels = 0;
    }
    if (e.ev != "text") continue;
    for (std::size_t slot = 0; slot < fc::BLOCK_COUNT; ++slot) {
      const SlotPlace& place = SLOTS[slot];
      for (std::uint8_t kind = 0; kind < fc::BLOCK_COUNT; ++kind) {
        // Labels stand at the anchor + (22, 10); the output block's a pixel higher.
        const int label_y = place.anchor_y + (kind == fc::BLOCK_OUTPUT ? 9 : 10);
        if (e.num("x") == place.anchor_x + 22 && e.num("y") == label_y &&
            e.str("text") ==
                cp866::to_utf8(fc::block_label(static_cast<fc::BlockKind>(kind), example)) &&
            deal.slot_of_kind[kind] < 0) {
          deal.slot_of_kind[kind] = static_cast<int>(slot);
          ++labels;
        }
      }
    }
  }
  return last;
}

// Each kind needs a slot, since -1 would index outside SLOTS. A kind in slot 3 gives '1'.
std::string keys_for(const Deal& deal, std::initializer_list<int> kinds) {
  std::string chars;
  for (int kind : kinds)
    chars += SLOTS[static_cast<std::size_t>(deal.slot_of_kind[static_cast<std::size_t>(kind)])].key;
  return typed(chars);
}

}  // namespace flowchart_e2e
