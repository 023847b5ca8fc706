// Script pieces and trace readers shared by the end-to-end runs of both
// matching exercises.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/run_algo.h"
#include "support/trace_queries.h"

namespace matching_e2e {

using testing_support::AlgoRun;
using testing_support::by_key;
using testing_support::count_image;
using testing_support::Events;
using testing_support::find_text;
using testing_support::Grades;
using testing_support::grades;
using testing_support::load_shot;
using testing_support::only;
using testing_support::screen_ids;
using testing_support::Shot;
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
