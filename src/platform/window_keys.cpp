/*
 * Turns SDL key-down events into PC keystrokes and typed text into CP866 bytes. translate_key_down
 * tries its cases in order and gives a NONE action for a key that matches none, which leaves plain
 * characters to typed_bytes. Nothing is remembered between calls.
 */
#include "platform/window_keys.h"

#include "text/cp866.h"

namespace platform {
namespace {

using namespace keys;

KeyAction key(Keystroke k) { return {KeyAction::Kind::KEY, k}; }
KeyAction ext(std::uint8_t scan) { return key(Keystroke::extended(scan)); }

struct ScanOf {
  SDL_Scancode key;
  std::uint8_t scan;
};

constexpr ScanOf CURSOR_BLOCK[] = {
    {SDL_SCANCODE_UP, SCAN_UP},       {SDL_SCANCODE_DOWN, SCAN_DOWN},
    {SDL_SCANCODE_LEFT, SCAN_LEFT},   {SDL_SCANCODE_RIGHT, SCAN_RIGHT},
    {SDL_SCANCODE_HOME, SCAN_HOME},   {SDL_SCANCODE_END, SCAN_END},
    {SDL_SCANCODE_PAGEUP, SCAN_PGUP}, {SDL_SCANCODE_PAGEDOWN, SCAN_PGDN},
    {SDL_SCANCODE_INSERT, SCAN_INS},  {SDL_SCANCODE_DELETE, SCAN_DEL},
};

// With NumLock on the keypad types digits through text input instead.
constexpr ScanOf KEYPAD_WITHOUT_NUM_LOCK[] = {
    {SDL_SCANCODE_KP_8, SCAN_UP},   {SDL_SCANCODE_KP_2, SCAN_DOWN},
    {SDL_SCANCODE_KP_4, SCAN_LEFT}, {SDL_SCANCODE_KP_6, SCAN_RIGHT},
    {SDL_SCANCODE_KP_7, SCAN_HOME}, {SDL_SCANCODE_KP_1, SCAN_END},
    {SDL_SCANCODE_KP_9, SCAN_PGUP}, {SDL_SCANCODE_KP_3, SCAN_PGDN},
    {SDL_SCANCODE_KP_0, SCAN_INS},  {SDL_SCANCODE_KP_PERIOD, SCAN_DEL},
};

std::optional<std::uint8_t> cursor_scan(SDL_Scancode sc, bool num_lock) {
  for (const ScanOf& k : CURSOR_BLOCK)
    if (k.key == sc) return k.scan;
  if (!num_lock)
    for (const ScanOf& k : KEYPAD_WITHOUT_NUM_LOCK)
      if (k.key == sc) return k.scan;
  return std::nullopt;
}

}  // namespace

KeyAction translate_key_down(SDL_Scancode sc, Uint16 modifiers) {
  const bool alt = modifiers & KMOD_ALT;
  const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
  // Tested before plain Enter below, or Alt+Enter would reach the program as Enter.
  if (sc == SDL_SCANCODE_F11 || (alt && enter)) return {KeyAction::Kind::TOGGLE_FULLSCREEN, {}};
  // Ctrl is excluded because AltGr can arrive as Ctrl+Alt, and its characters belong to text
  // input. SDL numbers the letters in alphabetical order, so C gives index 2.
  if (alt && !(modifiers & KMOD_CTRL) && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return ext(LETTER_SCANS[static_cast<std::size_t>(sc - SDL_SCANCODE_A)]);
  if (enter) return key(Keystroke::byte(KEY_ENTER));
  // Both number ranges run without gaps: F3 gives SCAN_F1 + 2. F12 has a scan code outside this
  // run and gets its own case.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return ext(static_cast<std::uint8_t>(SCAN_F1 + (sc - SDL_SCANCODE_F1)));
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
      return key(Keystroke::byte(KEY_ESC));
    case SDL_SCANCODE_BACKSPACE:
      return key(Keystroke::byte(KEY_BACKSPACE));
    case SDL_SCANCODE_TAB:
      return modifiers & KMOD_SHIFT ? ext(SCAN_SHIFT_TAB) : key(Keystroke::byte(KEY_TAB));
    case SDL_SCANCODE_F12:
      return ext(SCAN_F12);
    default:
      break;
  }
  if (const auto s = cursor_scan(sc, modifiers & KMOD_NUM)) return ext(*s);
  return {};
}

std::vector<std::uint8_t> typed_bytes(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  // There is no increment because next_utf8 moves i past the character it reads.
  for (std::size_t i = 0; i < utf8.size();) {
    const int b = cp866::from_unicode(cp866::next_utf8(utf8, i));
    // Control bytes are dropped, since keys such as Tab and Backspace already arrive through
    // translate_key_down and would otherwise count twice. The lower bound also drops characters
    // without a code.
    if (b >= 0x20 && b != 0x7F) out.push_back(static_cast<std::uint8_t>(b));
  }
  return out;
}

}  // namespace platform
