// The window backend (SDL2): the screen scaled up in a resizable 4:3 window,
// the keyboard as the PC delivered it, the real clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace platform {

// Opens the window; on failure returns nullptr with a message in error.
// clock_seconds: a time of day set for the run (see SetClock); without it
// the local time.
std::unique_ptr<Backend> open_window(std::optional<std::uint32_t> clock_seconds,
                                     std::string& error);

}  // namespace platform
