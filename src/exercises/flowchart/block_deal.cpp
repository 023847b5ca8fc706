/*
 * Deals each block kind into a slot of its own, redrawing while the slot is taken; slots and kinds
 * are equal in number.
 */
#include "exercises/flowchart/block_deal.h"

#include "services/random.h"

namespace exercises::flowchart {

void shuffle_kinds(std::array<std::uint8_t, BLOCK_COUNT>& slot_kinds) {
  slot_kinds.fill(FREE_SLOT);
  for (std::uint8_t kind = 0; kind < BLOCK_COUNT; ++kind) {
    std::uint32_t slot = 0;
    do {
      slot = services::random_upto(BLOCK_COUNT - 1);
    } while (slot_kinds[slot] != FREE_SLOT);
    slot_kinds[slot] = kind;
  }
}

}  // namespace exercises::flowchart
