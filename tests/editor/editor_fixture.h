// A fresh headless machine in graphics mode with a patterned screen, the
// built-in font registered, and a runner that types keys into edit_line.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/font.h"
#include "graphics/screen.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "services/exercise.h"
#include "services/line_editor.h"
#include "services/main_font.h"
#include "support/testing.h"

namespace editor_test {

namespace tk = platform::testkit;
using services::LineVariant;

using Screen = std::vector<std::uint8_t>;

// Copies the frame buffer, so that later drawing does not alter a screen kept for comparison.
inline Screen snapshot() {
  const std::uint8_t* fb = platform::frame_buffer();
  return Screen(fb, fb + platform::SCREEN_BYTES);
}

inline std::uint8_t pixel(const Screen& s, int x, int y) {
  return s[static_cast<std::size_t>(y * platform::SCREEN_WIDTH + x)];
}

// Keys: a byte below 256, or ext(scan) for an extended key.
constexpr std::uint16_t ext(std::uint8_t scan) { return static_cast<std::uint16_t>(0x100 | scan); }
// Plain keys stay below 0x100, while ext() sets bit 8: scan code 0x48 becomes 0x148. That is how
// edit() tells the two kinds apart.
constexpr std::uint16_t ENTER = 13, ESC = 27, BACKSPACE = 8, TAB = 9, SPACE = 32;
constexpr std::uint16_t UP = ext(0x48), DOWN = ext(0x50), RIGHT = ext(0x4D), LEFT = ext(0x4B);
constexpr std::uint16_t F1 = ext(0x3B), F10 = ext(0x44), ALT_X = ext(0x2D), HOME = ext(0x47);

// The cast matters where char is signed: a Cyrillic byte would otherwise widen to a value above
// 0xFF and be pushed as an extended key.
inline std::vector<std::uint16_t> typed(std::string_view cp866) {
  std::vector<std::uint16_t> keys;
  for (char c : cp866) keys.push_back(static_cast<std::uint8_t>(c));
  return keys;
}

// Joins key lists, as std::vector has no + of its own. Both operands are std types, so the
// operator is found from code inside editor_test but not by argument lookup elsewhere.
inline std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a,
                                            const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Records its stop, checks what the editor left behind, then ends the
// "process" the real way (in the test machine that throws ProcessEnded).
class RecordingOwner final : public services::Exercise {
 public:
  void run() override {}
  [[noreturn]] void stop() override {
    ++stops;
    // The readings must come before stop_program, which does not return; they show the heap and
    // the screen exactly as the editor handed them over.
    heap_at_stop = platform::heap_in_use();
    screen_at_stop = snapshot();
    services::stop_program();
  }

  int stops = 0;
  std::size_t heap_at_stop = 0;
  Screen screen_at_stop;
};

// The starting values 99 and -1 remain where the call sets nothing, for instance end_code after a
// normal return.
struct Outcome {
  std::string text;
  std::uint8_t exit_key = 99;
  bool ended = false;  // the process ended inside the call
  int end_code = -1;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }

  // Sets up the machine, the font and the screen, then takes the baselines last so that they
  // include all of that. A test may call it again for another machine; colours and heap limits it
  // needs must be set afterwards.
  void start(const tk::TestMachine& machine) {
    tk::start_headless_for_tests(machine);
    owner.stops = 0;
    owner.screen_at_stop.clear();
    gfx::reset_text_state();
    gfx::reset_graphics_state();
    services::init_main_font();
    gfx::enter_graphics_mode();
    std::uint8_t* fb = platform::frame_buffer();
    // The pattern stays within 40 to 189, so drawing colours such as 15, 9 and 4 do not occur in
    // it. Pixel (10, 2), for example, gets 40 + (30 + 14) % 150 = 84.
    for (int y = 0; y < platform::SCREEN_HEIGHT; ++y)
      for (int x = 0; x < platform::SCREEN_WIDTH; ++x)
        fb[y * platform::SCREEN_WIDTH + x] = static_cast<std::uint8_t>(40 + (x * 3 + y * 7) % 150);
    gfx::set_color(15);
    heap_before = platform::heap_in_use();
    before = snapshot();
  }

  Outcome edit(LineVariant variant, int x, int y, int max_len, std::string text,
               const std::vector<std::uint16_t>& keys) {
    // All keys are queued before the editor starts, so it finds them as typed ahead.
    for (std::uint16_t k : keys) {
      if (k >= 0x100)
        tk::push_extended_key(static_cast<std::uint8_t>(k & 0xFF));
      else
        tk::push_key(static_cast<std::uint8_t>(k));
    }
    Outcome out;
    try {
      services::edit_line(variant, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::int16_t>(max_len), text, out.exit_key, owner);
    } catch (const tk::ProcessEnded& e) {
      out.ended = true;
      out.end_code = e.code;
    }
    // Read after the catch, so the outcome has the text also when the process ended inside the
    // call.
    out.text = text;
    return out;
  }

  RecordingOwner owner;
  std::size_t heap_before = 0;
  Screen before;
};

}  // namespace editor_test
