/*
 * Ends the program; both clean-up calls must precede end_process, which never returns.
 */
#include "services/exercise.h"

#include "graphics/screen.h"
#include "platform/platform.h"

namespace services {

void stop_program() {
  gfx::leave_graphics_mode();
  gfx::flush_keyboard();
  platform::end_process(0);
}

}  // namespace services
