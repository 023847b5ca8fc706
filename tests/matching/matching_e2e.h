// Script pieces and trace readers shared by the end-to-end runs of both
// matching exercises.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/run_algo.h"

namespace matching_e2e {

using testing_support::AlgoRun;
using testing_support::TraceEvent;

// Menu item 2 and 3 are reached with that many Down, then Enter.
inline const std::string OPEN_PART3 = "Down Down Enter wait 5\n";
inline const std::string OPEN_PART4 = "Down Down Down Enter wait 5\n";
// The key that closes the grade, then Esc in the menu ends the run.
inline const std::string CLOSE_GRADE = "Space wait 5 Esc\n";

// A judged digit; the next key comes after the verdict pause has run out,
// so the flush that follows the pause does not swallow it.
inline std::string press(std::string_view digits) {
  std::string s;
  for (char d : digits) s += std::string("\"") + d + "\" wait 110\n";
  return s;
}

// Events from one key to the next: segment 0 holds what came before the
// first key, segment n what came after the n-th key byte read.
inline std::vector<std::vector<TraceEvent>> by_key(const AlgoRun& run) {
  std::vector<std::vector<TraceEvent>> segments(1);
  for (const TraceEvent& e : run.trace) {
    if (e.ev == "key") segments.emplace_back();
    segments.back().push_back(e);
  }
  return segments;
}

// One run shared by all tests of a fixture: Fixture::script() says what is
// typed. It is made inside the first test that needs it, so that its folder
// is named after that test (ctest runs every test in a process of its own).
template <typename Fixture>
class SharedPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (run_ != nullptr) return;
    run_ = new AlgoRun(testing_support::run_algo(Fixture::script()));
    segments_ = by_key(*run_);
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  static inline AlgoRun* run_ = nullptr;
  static inline std::vector<std::vector<TraceEvent>> segments_;
};

// Index of the segment that starts with the n-th read of key byte code
// (n counted from 0), or -1.
inline int key_segment(const std::vector<std::vector<TraceEvent>>& segments, int code, int n = 0) {
  for (std::size_t i = 1; i < segments.size(); ++i)
    if (segments[i].front().num("code") == code && n-- == 0) return static_cast<int>(i);
  return -1;
}

inline std::vector<TraceEvent> only(const std::vector<TraceEvent>& events, std::string_view ev) {
  std::vector<TraceEvent> out;
  for (const TraceEvent& e : events)
    if (e.ev == ev) out.push_back(e);
  return out;
}

inline int count_image(const std::vector<TraceEvent>& events, std::string_view name, long long x,
                       long long y) {
  int n = 0;
  for (const TraceEvent& e : events)
    if (e.ev == "image" && e.str("name") == name && e.num("x") == x && e.num("y") == y) ++n;
  return n;
}

// The first text event at (x, y) with this text, or nullptr.
inline const TraceEvent* find_text(const std::vector<TraceEvent>& events, long long x, long long y,
                                   std::string_view text) {
  for (const TraceEvent& e : events)
    if (e.ev == "text" && e.num("x") == x && e.num("y") == y && e.str("text") == text) return &e;
  return nullptr;
}

inline std::vector<long long> screen_ids(const AlgoRun& run) {
  std::vector<long long> ids;
  for (const TraceEvent& e : run.events("screen")) ids.push_back(e.num("id"));
  return ids;
}

// The grade panel's two numbers, errors and grade, as drawn.
inline std::vector<std::string> grade_digits(const AlgoRun& run) {
  std::vector<std::string> out;
  for (const TraceEvent& e : run.events("digits"))
    if (e.num("x") == 187 && (e.num("y") == 84 || e.num("y") == 104)) out.push_back(e.str("text"));
  return out;
}

// A shot of the run: one palette index per pixel.
struct Shot {
  std::vector<unsigned char> pixels, palette;
  int at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * 320 + x)); }
};

inline Shot load_shot(const AlgoRun& run, const std::string& name) {
  Shot shot;
  EXPECT_TRUE(testing_support::read_shot(run.shots / (name + ".png"), shot.pixels, shot.palette))
      << name;
  if (shot.pixels.size() != 64000) shot.pixels.assign(64000, 0);
  return shot;
}

// Share of pixels that differ between two w x h rectangles of the shot.
inline double difference(const Shot& s, int x1, int y1, int x2, int y2, int w, int h) {
  int differ = 0;
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx) differ += s.at(x1 + dx, y1 + dy) != s.at(x2 + dx, y2 + dy);
  return static_cast<double>(differ) / (w * h);
}

// Pixels of the colour key left on screen inside a rectangle.
inline int key_pixels(const Shot& s, int x, int y, int w, int h) {
  int n = 0;
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx) n += s.at(x + dx, y + dy) == 23;
  return n;
}

}  // namespace matching_e2e
