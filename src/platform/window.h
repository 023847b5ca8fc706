// The window backend (SDL2): the screen scaled up in a resizable 4:3 window,
// the keyboard as the PC delivered it, the real clock.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// Opens the window; on failure returns nullptr with a message in error.
std::unique_ptr<Backend> open_window(std::string& error);

}  // namespace platform
