// Fuzzes the window's key translation: key-down events (scan code and
// modifiers, four bytes each) up to a NUL, then the rest as typed text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/window/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  for (; at + 4 <= size && data[at] != 0; at += 4) {
    const auto scancode = static_cast<SDL_Scancode>(data[at] | (data[at + 1] & 1) << 8);
    const auto modifiers = static_cast<Uint16>(data[at + 2] | data[at + 3] << 8);
    const platform::KeyAction action = platform::translate_key_down(scancode, modifiers);
    if (action.kind == platform::KeyAction::Kind::KEY && action.key.code != 0 &&
        action.key.scan != 0)
      __builtin_trap();  // a byte or an extended key, never both
  }
  const std::string_view text(reinterpret_cast<const char*>(data) + std::min(at, size),
                              size - std::min(at, size));
  const auto bytes = platform::typed_bytes(text);
  if (bytes.size() > text.size()) __builtin_trap();
  for (std::uint8_t b : bytes)
    if (b == 0) __builtin_trap();  // no key reads as the start of an extended key
  return 0;
}
