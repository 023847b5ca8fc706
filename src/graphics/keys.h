// The key codes the program reacts to, as read_key delivers them: a byte, or
// 0 followed by one of the scan codes below.
#pragma once

#include <cstdint>

namespace gfx::keys {

constexpr std::uint8_t KEY_EXTENDED = 0;
constexpr std::uint8_t KEY_BACKSPACE = 8;
constexpr std::uint8_t KEY_ENTER = 13;
constexpr std::uint8_t KEY_ESC = 27;
constexpr std::uint8_t KEY_PLUS = 43;

constexpr std::uint8_t SCAN_ALT_G = 34;
constexpr std::uint8_t SCAN_ALT_X = 45;
constexpr std::uint8_t SCAN_F1 = 59;
constexpr std::uint8_t SCAN_F10 = 68;
constexpr std::uint8_t SCAN_UP = 72;
constexpr std::uint8_t SCAN_LEFT = 75;
constexpr std::uint8_t SCAN_RIGHT = 77;
constexpr std::uint8_t SCAN_DOWN = 80;

}  // namespace gfx::keys
