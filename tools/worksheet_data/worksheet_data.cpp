// Writes the exercises' catalogues as one JavaScript file for the worksheets
// page: the steps of Часть 1 in their right order, the series of Часть 2,
// the right choices of Часть 3 and 4, the examples of Часть 5 and 6.
// Usage: worksheet_data OUTPUT.js
#include <cstdio>
#include <string>
#include <string_view>

#include "exercises/flowchart/example_catalogue.h"
#include "exercises/matching/match_tables.h"
#include "exercises/ordering/task_catalogue.h"
#include "exercises/series/series_catalogue.h"
#include "text/cp866.h"
#include "tools/answers/example_arithmetic.h"
#include "tools/common/js_text.h"

namespace {

// A CP866 text as a JavaScript string literal.
std::string quoted(std::string_view cp866_text) {
  // The conversion to UTF-8 comes first, so js_string gets UTF-8, not CP866 bytes. Callers add no
  // quotes of their own around the result.
  return tools::js_string(cp866::to_utf8(cp866_text));
}

// Joins what each() returns for the items into a JavaScript array. The results go in as they are,
// so each() must return a finished literal; no items give "[]".
template <typename Items, typename Each>
std::string list(const Items& items, Each each) {
  std::string out = "[";
  for (const auto& item : items) {
    // Only the opening bracket is there before the first item, so a longer string means a comma is
    // due: "[", "[a", "[a,b".
    if (out.size() > 1) out += ",";
    out += each(item);
  }
  return out + "]";
}

std::string ordering() {
  namespace o = exercises::ordering;
  return list(o::TASK_TABLE, [](std::uint8_t first) {
    std::string steps = "[";
    for (std::size_t s = 0; s < o::step_count(first); ++s)
      steps += (s ? "," : "") + quoted(o::step_text(first, s));
    return "{\"title\":" + quoted(o::task_title(first)) + ",\"steps\":" + steps + "]}";
  });
}

// Works for both stages' task types, as it needs only nested rows of NumberText. Numbers come out
// as strings, one inner array per row: [["1","2"],["3"]].
template <typename Task>
std::string series(const Task& task) {
  return list(task.rows, [](const auto& row) {
    return list(row, [](const services::NumberText& n) { return quoted(n.text()); });
  });
}

// The right choice of each question, with what the question shows: the
// series (Часть 3) or the algorithm (Часть 4).
std::string matching(const exercises::matching::MatchTable& table, bool shows_series) {
  return list(table, [&](const exercises::matching::MatchPair& pair) {
    std::string prompt;
    // Puts a space before each number but the first, so 2, 4, 8 become "2 4 8".
    const auto add = [&](const services::NumberText& n) {
      prompt += (prompt.empty() ? "" : " ") + std::string(n.text());
    };
    if (shows_series)
      for (const auto& n : pair.series) add(n);
    else
      for (const auto& n : pair.algorithm) add(n);
    return "{\"prompt\":" + quoted(prompt) + ",\"answer\":" + std::to_string(pair.answer) + "}";
  });
}

// Flattens the three sets into one array, in set order; the output does not mark where a set ends.
std::string flowchart(const std::array<exercises::flowchart::ExampleSet, 3>& sets) {
  namespace f = exercises::flowchart;
  std::string out = "[";
  for (const f::ExampleSet& set : sets)
    for (const f::FlowExample& e : set.examples) {
      if (out.size() > 1) out += ",";
      std::string labels = "[";
      // The cast needs the BlockKind values to run from 0 to BLOCK_COUNT - 1 without gaps.
      for (std::uint8_t k = 0; k < f::BLOCK_COUNT; ++k)
        labels += (k ? "," : "") + quoted(f::block_label(static_cast<f::BlockKind>(k), e));
      // The remark bypasses quoted(), so order_remark must return text that can stand between
      // double quotes unescaped.
      out += "{\"example\":" + quoted(f::example_text(e)) +
             ",\"answer\":" + quoted(e.answer.text()) + ",\"blocks\":" + labels +
             "],\"remark\":\"" + tools::order_remark(e) + "\"}";
    }
  return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
  namespace s = exercises::series;
  namespace m = exercises::matching;
  namespace f = exercises::flowchart;
  if (argc != 2) {
    std::fputs("usage: worksheet_data OUTPUT.js\n", stderr);
    return 64;
  }
  // The whole text is built before the output is opened, so an exception while building leaves an
  // existing file untouched.
  const std::string text =
      "// Made by tools/worksheet_data from the exercises' catalogues.\n"
      "window.ALGO_WORKSHEET_DATA = {\"part1\":" +
      ordering() + ",\n\"part2\":" + list(s::STAGE1_TASKS, series<s::SeriesTask>) +
      ",\n\"part2b\":" + list(s::STAGE2_TASKS, series<s::Stage2Task>) +
      ",\n\"part3\":" + matching(m::SERIES_ALGORITHM_PAIRS, true) +
      ",\n\"part4\":" + matching(m::ALGORITHM_SERIES_PAIRS, false) +
      ",\n\"part5\":" + flowchart(f::BUILD_SETS) + ",\n\"part6\":" + flowchart(f::READ_SETS) +
      "};\n";
  std::FILE* out = std::fopen(argv[1], "wb");
  // fclose belongs to the check because buffered bytes may reach the disk only then, and a full
  // disk may show up no earlier.
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out)) {
    std::fprintf(stderr, "worksheet_data: cannot write %s\n", argv[1]);
    return 74;
  }
  return 0;
}
