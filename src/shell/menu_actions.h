#pragma once

namespace shell {
// Constructs the exercise of menu item 0..5 on its static instance and runs it.
void run_exercise(int item);
}  // namespace shell
