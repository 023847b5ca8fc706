/*
 * Recovers from a run's questions which key places which kind of block, so that tests can write
 * key scripts for a shuffled deal. last_deal() takes the newest of the deals read from the trace,
 * and keys_for() turns kinds into typed digits. Bad data is reported as a test failure and the
 * work goes on.
 */
#include "flowchart_e2e.h"

#include <gtest/gtest.h>

namespace flowchart_e2e {

namespace fc = exercises::flowchart;

const SlotPlace& slot_of_key(char key) {
  for (const SlotPlace& slot : SLOTS)
    if (slot.key == key) return slot;
  ADD_FAILURE() << "no slot has the key " << key;
  return SLOTS[0];
}

namespace {

std::vector<Deal> deals(const AlgoRun& run) {
  std::vector<Deal> out;
  for (const Question& q : questions(run)) {
    if (q.dealt.empty()) continue;
    if (q.dealt.size() != fc::BLOCK_COUNT) {
      ADD_FAILURE() << "a deal of " << q.dealt.size() << " blocks";
      continue;
    }
    // Key k + 1 places block dealt[k], counted from 1.
    Deal deal;
    // Zero marks a kind not dealt yet; the duplicate check below relies on it.
    deal.key_of_kind.fill(0);
    for (std::size_t k = 0; k < fc::BLOCK_COUNT; ++k) {
      // A deal that starts 3, 1 gives key '1' to kind 2 and key '2' to kind 0.
      const int kind = q.dealt[k] - 1;
      if (kind < 0 || kind >= int{fc::BLOCK_COUNT} || deal.key_of_kind[std::size_t(kind)] != 0)
        ADD_FAILURE() << "block " << q.dealt[k] << " dealt twice or unknown";
      else
        deal.key_of_kind[std::size_t(kind)] = static_cast<char>('1' + k);
    }
    deal.example = q.asked;
    out.push_back(deal);
  }
  return out;
}

}  // namespace

std::optional<Deal> last_deal(const AlgoRun& run) {
  const std::vector<Deal> all = deals(run);
  if (all.empty()) return std::nullopt;
  return all.back();
}

std::string keys_for(const Deal& deal, std::initializer_list<int> kinds) {
  std::string chars;
  for (int kind : kinds) chars += deal.key_of_kind[static_cast<std::size_t>(kind)];
  return typed(chars);
}

const char* image_of(int kind) {
  if (kind == fc::BLOCK_BEGIN || kind == fc::BLOCK_END) return "TERMINAL_BLOCK";
  return kind == fc::BLOCK_OUTPUT ? "OUTPUT_BLOCK" : "PROCESS_BLOCK";
}

}  // namespace flowchart_e2e
