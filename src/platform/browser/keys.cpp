#include "platform/browser/keys.h"

#include "text/cp866.h"

namespace platform {

PageKey page_key_down(std::string_view code, std::string_view key, unsigned modifiers) {
  PageKey out;
  if (const auto usage = usage_of_code(code)) out.action = translate_key_down(*usage, modifiers);
  if (out.action.kind != KeyAction::Kind::NONE) return out;
  // Text typed with Alt or Ctrl held belongs to the combination; a named key
  // ("Shift", "Dead", "Unidentified") is more than one character.
  if (modifiers & (modifier::ALT | modifier::CTRL)) return out;
  std::size_t i = 0;
  cp866::next_utf8(key, i);
  if (!key.empty() && i == key.size()) out.typed = typed_bytes(key);
  return out;
}

}  // namespace platform
