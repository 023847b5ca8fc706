#include "flowchart_e2e.h"

#include "exercises/flowchart/build_exercise.h"
#include "text/cp866.h"

namespace flowchart_e2e {

namespace fc = exercises::flowchart;

std::string typed(std::string_view chars) {
  if (chars.empty()) return {};
  return "\"" + std::string(chars) + "\"\n";
}

std::optional<Deal> last_deal(const AlgoRun& run, const fc::FlowExample& example) {
  std::optional<Deal> last;
  Deal deal;
  int labels = 0;
  for (const TraceEvent& e : run.trace) {
    // The bar of slot 0 is painted first in every deal.
    if (e.ev == "fill" && e.num("color") == 111 && e.num("x1") == fc::SLOT_POSITIONS[0].x + 12 &&
        e.num("y1") == fc::SLOT_POSITIONS[0].y + 110) {
      deal = Deal{};
      deal.slot_of_kind.fill(-1);
      labels = 0;
    }
    if (e.ev == "digits" && e.num("x") == 100 && e.num("y") == 64 && labels == 6) {
      deal.example = e.str("text");
      last = deal;
      labels = 0;
    }
    if (e.ev != "text") continue;
    for (std::size_t slot = 0; slot < fc::BLOCK_COUNT; ++slot) {
      const auto pos = fc::SLOT_POSITIONS[slot];
      for (std::uint8_t kind = 0; kind < fc::BLOCK_COUNT; ++kind) {
        const int label_y = pos.y + (kind == fc::BLOCK_OUTPUT ? 119 : 120);
        if (e.num("x") == pos.x + 42 && e.num("y") == label_y &&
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

std::string keys_for(const Deal& deal, std::initializer_list<int> kinds) {
  std::string chars;
  for (int kind : kinds)
    chars +=
        fc::KEY_LABELS[static_cast<std::size_t>(deal.slot_of_kind[static_cast<std::size_t>(kind)])];
  return typed(chars);
}

std::string verdicts(const Events& events) {
  std::string out;
  for (const TraceEvent& e : events) {
    if (e.ev != "image") continue;
    if (e.str("name") == "RIGHT_BANNER") out += 'R';
    if (e.str("name") == "WRONG_BANNER") out += 'W';
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> grades(const AlgoRun& run) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string errors;
  for (const TraceEvent& e : run.events("digits")) {
    if (e.num("x") != 187) continue;
    if (e.num("y") == 84) errors = e.str("text");
    if (e.num("y") == 104) out.emplace_back(errors, e.str("text"));
  }
  return out;
}

std::vector<long long> screen_ids(const AlgoRun& run) {
  std::vector<long long> ids;
  for (const TraceEvent& e : run.events("screen")) ids.push_back(e.num("id"));
  return ids;
}

Events after_key(const AlgoRun& run, int code, int n) {
  for (std::size_t i = 0; i < run.trace.size(); ++i) {
    const TraceEvent& e = run.trace[i];
    if (e.ev == "key" && e.num("code") == code && n-- == 0)
      return Events(run.trace.begin() + static_cast<std::ptrdiff_t>(i), run.trace.end());
  }
  return {};
}

Events only(const Events& events, std::string_view ev) {
  Events out;
  for (const TraceEvent& e : events)
    if (e.ev == ev) out.push_back(e);
  return out;
}

int count_image(const Events& events, std::string_view name, long long x, long long y) {
  int n = 0;
  for (const TraceEvent& e : events)
    if (e.ev == "image" && e.str("name") == name && e.num("x") == x && e.num("y") == y) ++n;
  return n;
}

const TraceEvent* find_text(const Events& events, long long x, long long y, std::string_view text) {
  for (const TraceEvent& e : events)
    if (e.ev == "text" && e.num("x") == x && e.num("y") == y && e.str("text") == text) return &e;
  return nullptr;
}

const TraceEvent* find_digits(const Events& events, long long x, long long y, long long align,
                              std::string_view text) {
  for (const TraceEvent& e : events)
    if (e.ev == "digits" && e.num("x") == x && e.num("y") == y && e.num("align") == align &&
        e.str("text") == text)
      return &e;
  return nullptr;
}

const TraceEvent* find_fill(const Events& events, long long x1, long long y1, long long x2,
                            long long y2, long long color) {
  for (const TraceEvent& e : events)
    if (e.ev == "fill" && e.num("x1") == x1 && e.num("y1") == y1 && e.num("x2") == x2 &&
        e.num("y2") == y2 && e.num("color") == color)
      return &e;
  return nullptr;
}

Shot read_shot(const AlgoRun& run, std::string_view name) {
  Shot shot;
  shot.ok = testing_support::read_shot(run.shots / (std::string(name) + ".png"), shot.pixels,
                                       shot.palette);
  return shot;
}

}  // namespace flowchart_e2e
