// The main menu: a bar with its caption for each item of menu_items(), the
// highlight, and the loop that runs one exercise at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/lesson.h"

namespace shell {

constexpr int BAR_X = 76, BAR_TOP = 30, ROW_PITCH = 20, CAPTION_X = 160, CAPTION_Y = 39;
constexpr std::int16_t caption_y(int row) {
  return static_cast<std::int16_t>(CAPTION_Y + ROW_PITCH * row);
}

struct MainMenu {
  std::uint8_t selected_item = 0;
  std::uint8_t highlighted_item = 0;
  bool exit_requested = false;
};

// A bar of the menu's look in row (0 at the top) with its caption (CP866) in
// the current colour, centred as set_text_align(1, 1) centres.
void draw_bar(int row, bool selected, std::string_view caption);
void draw_menu_row(int item, bool selected);
void draw_whole_menu(const MainMenu& menu);    // after start-up and after every exercise
void draw_changed_rows(const MainMenu& menu);  // old highlight off, new one on

// Start-up, main loop (or the lone exercise of lesson.part) and end; never returns.
[[noreturn]] void run_program(const Lesson& lesson = {});
// Text mode and the process end with code 0, as leaving the menu does.
[[noreturn]] void end_program();

}  // namespace shell
