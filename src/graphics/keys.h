// The key codes the program reacts to, as read_key delivers them: a byte, or
// 0 followed by a scan code. The names are the platform keyboard's own.
#pragma once

#include "platform/keyboard.h"

namespace gfx {
namespace keys = platform::keys;
}  // namespace gfx
