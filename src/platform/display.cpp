#include "platform/display.h"

#include "platform/headless.h"
#ifdef ALGO_HAS_WINDOW
#include "platform/window.h"
#endif

namespace platform {

std::unique_ptr<Backend> open_display(const DisplayRequest& request, std::string& error) {
  if (request.headless) return std::make_unique<HeadlessBackend>(request.start_subticks);
#ifdef ALGO_HAS_WINDOW
  return open_window(error);
#else
  error = "this build has no window; run it with --headless";
  return nullptr;
#endif
}

}  // namespace platform
