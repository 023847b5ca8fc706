// The program's only view of the machine: display, keyboard, tick timer,
// clock, text screen, files and process end. One backend is active per run:
// headless (memory screen and a virtual clock), a window (SDL2) or a web
// page (WebAssembly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr std::size_t SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;
constexpr int DAC_REGISTERS = 256;

// A 6-bit DAC value as the 8-bit value a display (or a PNG palette) shows.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}
static_assert(dac_to_8bit(0) == 0 && dac_to_8bit(63) == 255 && dac_to_8bit(32) == 130);

// Ticks of the PC timer (1193180 / 65536 a second), counted from midnight.
constexpr std::uint32_t TICKS_PER_DAY = 1573040;  // the count wraps to 0 here

// --- display ---------------------------------------------------------------
// Switches to the shown 320 x 200 indexed screen / back to the text screen.
// Neither touches the frame buffer or the DAC.
void show_graphics_screen();
void show_text_screen();
// The 64000 bytes of the graphics screen, row by row. Always valid; the
// backend presents them (through the DAC) when they change.
std::uint8_t* frame_buffer();
// Loads DAC registers first..first+count-1 from 6-bit r,g,b triples.
void load_dac(int first, int count, const std::uint8_t* rgb6);
// The DAC as it is now: 256 triples of 6-bit values.
std::span<const std::uint8_t, DAC_REGISTERS * 3> dac();
// Stands for the wait for a vertical retrace, but waits for nothing: the
// window backend takes in its window events and presents the screen if it
// changed, as a poll does; a headless run returns at once.
void wait_vertical_retrace();

// --- keyboard ----------------------------------------------------------------
// Keystrokes as the PC BIOS delivered them: one byte, or 0 followed by a scan
// code for extended keys.
// A poll: never waits (on a virtual clock it takes one step).
bool key_waiting();
std::uint8_t read_key();  // waits for a key if none is there
// Discards every waiting keystroke, never waits; returns the bytes dropped as
// read_key would have delivered them.
std::vector<std::uint8_t> flush_keys();

// --- time ----------------------------------------------------------------------
// The tick count since midnight (0 .. TICKS_PER_DAY - 1). A reading: never
// waits (on a virtual clock it takes one step, like a poll).
std::uint32_t read_ticks();

// --- waiting ---------------------------------------------------------------------
// The program says what it waits for, and the backend sleeps until then (or
// a virtual clock goes straight there); the screen is shown as it stands.
// Waits until a key is in the buffer, and leaves it there.
void wait_for_key();
// Waits until the tick count moves on from the last reading; returns the new count.
std::uint32_t wait_tick_change();
// Polls the keys, reads the count, then waits until it has moved `ticks`
// times or a key has come, whichever is first; a key that comes meanwhile
// is seen at the next change of the count, as by a program that polls once
// a tick. Returns whether a key is waiting.
bool wait_ticks_or_key(std::uint32_t ticks);
struct TimeOfDay {
  int hour, minute, second, hundredths;
};
TimeOfDay time_of_day();

// --- text screen -----------------------------------------------------------------
// One line of CP866 text written to the text screen (stdout as UTF-8; a
// desktop user without a terminal also sees it in a message box).
void write_text_line(std::string_view cp866);
// One line of UTF-8 on standard error, for whoever looks after the machine;
// the pupil's screen never shows it.
void write_error_line(std::string_view utf8);

// --- results ---------------------------------------------------------------------
// Seconds on the run's clock, the one a key script follows (virtual in a
// headless run): only the time between two readings means anything.
// Reading it changes nothing the program waits for.
double run_seconds();
struct LocalDateTime {
  int year, month, day, hour, minute, second;
};
// The local date and time: the computer's, or in a headless run the virtual
// clock's, whose first day is 2000-01-01.
LocalDateTime local_date_time();
// Hands one JSON object to the page that runs the program (a no-op outside
// a browser).
void report(std::string_view json);

// --- process -----------------------------------------------------------------------
// Ends the run with the given exit code: final shot, trace exit event, cleanup.
[[noreturn]] void end_process(int code);
// Called first when the run ends, whichever way (before the trace's exit
// event); one at a time, nullptr for none.
void call_before_end(void (*action)());
// Called when the run ends, after that action (so after the last result):
// what must finish before the process does, such as the class client's last
// send. At most four, in the order added.
void call_at_end(void (*action)());

}  // namespace platform
