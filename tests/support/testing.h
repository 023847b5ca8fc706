// A headless machine for unit tests of the layers above the platform.
//
//   TEST(Menu, EscLeaves) {
//     platform::testkit::start_headless_for_tests();
//     platform::testkit::push_key(27);
//     try { run_the_code(); } catch (const platform::testkit::ProcessEnded& e) { ... }
//   }
//
// Each start gives a fresh machine: frame buffer all 0, the DAC as at power
// on (text-mode colours 0..15, the rest black), the text screen shown, an
// empty keyboard buffer, the virtual clock at the given time of day, the heap
// budget as given (blocks still held stay counted), nothing traced.
// Time passes as in a headless run: each key poll that finds no key and each
// reading of the tick count move the clock 1/16 tick; a wait (read_key, a
// wait for ticks or for the count to move) goes straight on to its end, or
// to the script's next step if that comes first. The script's time
// starts at the first poll; once the script has run out (at once when there is
// none) and linger_ticks have passed, the run ends as with end_process(124).
// end_process never ends the test program: it throws ProcessEnded, so a test
// can catch F10 paths and code that would wait for a key forever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/heap.h"
#include "replay/scripted_run.h"

namespace platform::testkit {

struct ProcessEnded {
  int code;
};

struct TestMachine {
  std::uint32_t clock_seconds = 12 * 3600;  // time of day at start
  std::uint32_t linger_ticks = 300;
  std::size_t heap_limit = DEFAULT_HEAP_BYTES;
  bool trace = false;  // keep the trace lines (trace_lines())
  // Where shots of a loaded script and final.png (at end_process) go: none
  // without it (with it, the test links algo_shots for replay::write_shot).
  std::optional<replay::ShotFolder> shots{};
};

void start_headless_for_tests(const TestMachine& options = {});

// Keys straight into the keyboard buffer; false when it is full (64 keys).
bool push_key(std::uint8_t code);
bool push_extended_key(std::uint8_t scan);  // reads as 0, then scan
void push_text(std::string_view cp866);     // one key per byte
// A key script as for --keys (its shots need TestMachine::shots).
// Replaces any earlier script; false with a message on an error.
bool load_key_script(std::string_view script, std::string& error);

std::size_t keys_in_buffer();
// The virtual clock, in sixteenths of a tick since the first midnight.
std::uint64_t clock_subticks();
std::uint32_t peek_ticks();  // the tick count, without moving the clock
void advance_ticks(std::uint32_t ticks);

bool text_screen_shown();
// Lines written to the text screen (UTF-8), in order.
const std::vector<std::string>& text_lines();
// What platform::report handed the page, in order.
const std::vector<std::string>& reports();
// Every trace line emitted since the start (with TestMachine::trace).
const std::vector<std::string>& trace_lines();
void clear_trace();

}  // namespace platform::testkit
