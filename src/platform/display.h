// The one place that knows which display backends this build holds: the
// program asks for a display here and never names a backend itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace platform {

struct DisplayRequest {
  // No window: the screen in memory and a virtual clock starting at this
  // moment (sixteenths of a tick since midnight).
  bool headless = false;
  std::uint64_t start_subticks = 0;
  // The time of day the command line set, if any: the window's and the
  // page's clock start there and then count their ticks (SetClock).
  std::optional<std::uint32_t> clock_seconds;
};

// Opens the display; on failure returns nullptr with a message in error.
std::unique_ptr<Backend> open_display(const DisplayRequest& request, std::string& error);

}  // namespace platform
