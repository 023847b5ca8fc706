/*
 * Builds a headless machine inside the test process and keeps hooks into it: plain pointers to the
 * clock backend and the scripted run, whose ownership passes to the machine, and vectors that
 * collect screen text, reports and trace lines. The start has to come first, since keys and
 * scripts go to the machine it installs. Another start empties the vectors and replaces both
 * pointers.
 */
#include "support/testing.h"

#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "replay/scripted_run.h"
#include "trace/trace_sink.h"

namespace platform::testkit {
namespace {

using trace::close_trace;
using trace::trace_to_memory;

HeadlessBackend* clock_backend = nullptr;
replay::ScriptedRun* scripted_run = nullptr;
std::vector<std::string> captured_text;
std::vector<std::string> captured_trace;
std::vector<std::string> captured_reports;

}  // namespace

void start_headless_for_tests(const TestMachine& options) {
  close_trace();
  captured_text.clear();
  captured_trace.clear();
  captured_reports.clear();
  trace_to_memory(options.trace ? &captured_trace : nullptr);
  auto backend = std::make_unique<HeadlessBackend>(subticks_at_second(options.clock_seconds));
  // The pointer is taken before the move, which leaves the unique_ptr empty.
  clock_backend = backend.get();
  install_machine(std::move(backend));
  Machine& m = machine();
  auto run = std::make_unique<replay::ScriptedRun>(replay::KeyScript{}, options.shots,
                                                   options.linger_ticks);
  scripted_run = run.get();
  m.driver = std::move(run);
  m.text_lines = &captured_text;
  m.reports = &captured_reports;
  m.end_hook = [](int code) { throw ProcessEnded{code}; };
  set_heap_limit(options.heap_limit);
}

bool push_key(std::uint8_t code) { return machine().keys.push(Keystroke::byte(code)); }

bool push_extended_key(std::uint8_t scan) { return machine().keys.push(Keystroke::extended(scan)); }

void push_text(std::string_view cp866) {
  // Where char is signed, bytes from 0x80 up are negative; the cast brings them back to 128..255,
  // so -128 becomes 128.
  for (char c : cp866) push_key(static_cast<std::uint8_t>(c));
}

bool load_key_script(std::string_view script, std::string& error) {
  replay::KeyScript steps;
  // Parsing fills a local script, so an error leaves the one already loaded in place.
  if (!replay::parse_key_script(script, "keys", steps, error)) return false;
  scripted_run->load(std::move(steps));
  return true;
}

std::size_t keys_in_buffer() { return machine().keys.size(); }

std::uint64_t clock_subticks() { return clock_backend ? clock_backend->clock() : 0; }

std::uint32_t peek_ticks() { return ticks_of_subticks(clock_subticks()); }

void advance_ticks(std::uint32_t ticks) {
  // Widened before the multiplication, so a large tick count does not wrap at 32 bits.
  if (clock_backend) clock_backend->advance(std::uint64_t{ticks} * SUBTICKS_PER_TICK);
}

bool text_screen_shown() { return machine().text_shown; }

const std::vector<std::string>& text_lines() { return captured_text; }
const std::vector<std::string>& reports() { return captured_reports; }

const std::vector<std::string>& trace_lines() { return captured_trace; }

void clear_trace() { captured_trace.clear(); }

}  // namespace platform::testkit
