/*
 * Turns the drawing trace of a run back into the deals the player saw, and builds the key scripts
 * that answer them. A deal begins with the fill that clears the list, collects step texts, and is
 * resolved when its title arrives, because the steps can be numbered just when the task is known.
 * Planner closes the loop: it runs the script so far, reads the wanted deal from the trace, and
 * the caller appends keys for it.
 */
#include "ordering_e2e.h"

#include <utility>

#include "exercises/ordering/task_catalogue.h"
#include "text/cp866.h"

namespace ordering_e2e {

namespace {

bool is_list_fill(const TraceEvent& e) {
  return e.ev == "fill" && e.num("x1") == 26 && e.num("y1") == 42 && e.num("x2") == 298 &&
         e.num("y2") == 151;
}

// The catalogue task with this title (UTF-8), or TASK_COUNT.
std::size_t task_by_title(const std::string& title) {
  using namespace exercises::ordering;
  for (std::size_t k = 0; k < TASK_COUNT; ++k)
    if (cp866::to_utf8(task_title(TASK_TABLE[k])) == title) return k;
  return TASK_COUNT;
}

}  // namespace

std::vector<Deal> deals(const AlgoRun& run) {
  using namespace exercises::ordering;
  std::vector<Deal> out;
  std::vector<std::string> steps;
  bool in_deal = false;
  for (std::size_t i = 0; i < run.trace.size(); ++i) {
    const TraceEvent& e = run.trace[i];
    if (is_list_fill(e)) {
      in_deal = true;
      steps.clear();
      // The deal is recorded before its texts are seen, so a run that ends before the title leaves
      // an entry with an empty title and no numbers.
      out.push_back(Deal{{}, {}, i});
      continue;
    }
    if (!in_deal || e.ev != "text") continue;
    if (e.num("x") == 50) {
      steps.push_back(e.str("text"));
    } else if (e.num("x") == 160 && e.num("y") == 47) {
      in_deal = false;
      Deal& d = out.back();
      d.title = e.str("text");
      const std::size_t k = task_by_title(d.title);
      if (k == TASK_COUNT) {
        ADD_FAILURE() << "unknown title " << d.title;
        continue;
      }
      const std::size_t first = TASK_TABLE[k];
      for (const std::string& text : steps) {
        // Positions count from 1, which leaves 0 free to mean that no step matched.
        int position = 0;
        for (std::size_t s = 0; s < step_count(first); ++s)
          if (cp866::to_utf8(step_text(first, s)) == text) position = static_cast<int>(s) + 1;
        if (position == 0) ADD_FAILURE() << "unknown step " << text;
        d.right.push_back(position);
      }
    }
  }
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
  // The whole script is replayed on each call; a deal that never came fails the test and returns
  // an empty Deal.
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
