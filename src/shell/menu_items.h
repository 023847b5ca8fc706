// The items of the main menu, top to bottom: what each bar says and what
// Enter on it runs.
#pragma once

#include <span>
#include <string_view>

namespace shell {

struct MenuItem {
  std::string_view id;       // "part1" .. "part6": the exercise in results
  std::string_view caption;  // CP866
  // Constructs the item's exercise on its static instance and runs it;
  // nullptr for the item that ends the program.
  void (*run)();
};

std::span<const MenuItem> menu_items();

}  // namespace shell
