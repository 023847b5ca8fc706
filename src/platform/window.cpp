/*
 * Always refuses: sets the error text and returns no backend.
 */
#include "platform/window.h"

namespace platform {

std::unique_ptr<Backend> open_window(std::string& error) {
  error = "the window is not built yet; run with --headless";
  return nullptr;
}

}  // namespace platform
