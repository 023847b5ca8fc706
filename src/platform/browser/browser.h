// The browser backend (WebAssembly in a web page): the screen drawn to the
// page's canvas, keys from the page's key events, the real clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace platform {

// Connects to the page. clock_seconds: the time of day at start (the ticks
// then run in real time); without it the local time of day.
std::unique_ptr<Backend> open_page(std::optional<std::uint32_t> clock_seconds);

}  // namespace platform
