/*
 * Chooses the backend: a headless request wins in every build, otherwise the build's macros
 * decide, with the browser ahead of the window. A build with neither returns nullptr and a
 * message.
 */
#include "platform/display.h"

#include "platform/headless.h"
#ifdef ALGO_HAS_BROWSER
#include "platform/browser/browser.h"
#endif
#ifdef ALGO_HAS_WINDOW
#include "platform/window/window.h"
#endif

namespace platform {

std::unique_ptr<Backend> open_display(const DisplayRequest& request, std::string& error) {
  if (request.headless) return std::make_unique<HeadlessBackend>(request.start_subticks);
#if defined(ALGO_HAS_BROWSER)
  (void)error;
  return open_page(request.clock_seconds);
#elif defined(ALGO_HAS_WINDOW)
  return open_window(request.clock_seconds, error);
#else
  error = "this build has no window; run it with --headless";
  return nullptr;
#endif
}

}  // namespace platform
