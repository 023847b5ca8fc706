// The items of the main menu, top to bottom: what each bar says and what
// Enter on it runs.
#pragma once

#include <span>
#include <string_view>

namespace shell {

struct MenuItem {
  std::string_view id;       // as in EXERCISES (shell/exercise_table.h); "" for the way out
  std::string_view caption;  // CP866
  // Constructs the item's exercise on its static instance and runs it;
  // nullptr for the item that ends the program.
  void (*run)();
};

std::span<const MenuItem> menu_items();

}  // namespace shell
