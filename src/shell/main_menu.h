// The main menu: a bar with its caption for each item of menu_items(), the
// highlight, and the loop that runs one exercise at a time.
#pragma once

#include <cstdint>

namespace shell {

struct MainMenu {
  std::uint8_t selected_item = 0;
  std::uint8_t highlighted_item = 0;
  bool exit_requested = false;
};

void draw_menu_row(int item, bool selected);
void draw_whole_menu(const MainMenu& menu);    // after start-up and after every exercise
void draw_changed_rows(const MainMenu& menu);  // old highlight off, new one on

// Start-up, main loop and end; never returns.
[[noreturn]] void run_program();

}  // namespace shell
