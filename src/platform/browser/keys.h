// A key going down in a web page: the function, arrow and editing keys and
// Alt+letter by KeyboardEvent.code through the shared key table, typed
// characters from KeyboardEvent.key (so a Russian layout types Cyrillic).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

namespace platform {

struct PageKey {
  KeyAction action;
  std::vector<std::uint8_t> typed;  // CP866 bytes, when the key types a character
  bool taken() const { return action.kind != KeyAction::Kind::NONE || !typed.empty(); }
};

// modifiers: the bits of platform::modifier (the page reports Meta as CTRL).
PageKey page_key_down(std::string_view code, std::string_view key, unsigned modifiers);

}  // namespace platform
