// What the end-to-end runs of both matching exercises share: one run for a
// fixture, the key segments of a run, pixels of a shot.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/exercise_e2e.h"

namespace matching_e2e {

using namespace exercise_e2e;

inline const std::string OPEN_PART3 = open_part(3);
inline const std::string OPEN_PART4 = open_part(4);

// Digits judged one by one, each once the program waits for it.
inline std::string press(std::string_view digits) {
  std::string s;
  for (char d : digits) s += std::string("\"") + d + "\" " + AFTER_VERDICT;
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
    run_ = new AlgoRun(run_algo(Fixture::script()));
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
