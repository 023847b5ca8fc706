// The one place that knows which display backends this build holds: the
// program asks for a display here and never names a backend itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

struct DisplayRequest {
  // No window: the screen in memory and a virtual clock starting at this
  // moment (sixteenths of a tick since midnight).
  bool headless = false;
  std::uint64_t start_subticks = 0;
};

// Opens the display; on failure returns nullptr with a message in error.
std::unique_ptr<Backend> open_display(const DisplayRequest& request, std::string& error);

}  // namespace platform
