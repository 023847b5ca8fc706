/*
 * Turns lists of answers into key scripts for the ordering exercise and reads the dealt tasks back
 * out of a run, so that a test can learn a task before typing the keys for it.
 */
#include "ordering_e2e.h"

#include <utility>

namespace ordering_e2e {

std::vector<Deal> deals(const AlgoRun& run) {
  std::vector<Deal> out;
  for (const Question& q : questions(run)) out.push_back(Deal{q.asked, q.dealt, q.index});
  return out;
}

std::string type_number(int n) { return "\"" + std::to_string(n) + "\" Enter\n"; }

std::string fill_with_enter(const std::vector<int>& answers) {
  std::string keys;
  for (int a : answers) keys += type_number(a);
  return keys;
}

std::string refill_from(int from, const std::vector<int>& answers) {
  const int n = static_cast<int>(answers.size());
  std::string keys;
  // One Down per line wraps back to `from`: with from 5 and six lines the order is 5, 0, 1, 2, 3,
  // 4, and Enter falls on 5. Two Backspaces clear up to two digits.
  for (int k = 0; k < n; ++k)
    keys += "Backspace Backspace \"" +
            std::to_string(answers[static_cast<std::size_t>((from + k) % n)]) + "\" Down\n";
  return keys + "Enter\n";
}

std::vector<int> swapped(const std::vector<int>& right) {
  std::vector<int> wrong = right;
  std::swap(wrong[0], wrong[1]);
  return wrong;
}

Deal Planner::deal(std::size_t n) {
  const AlgoRun r = run();
  const std::vector<Deal> all = deals(r);
  if (all.size() <= n) {
    ADD_FAILURE() << "deal " << n << " never came; " << all.size() << " deals, exit "
                  << r.exit_code;
    return {};
  }
  return all[n];
}

}  // namespace ordering_e2e
