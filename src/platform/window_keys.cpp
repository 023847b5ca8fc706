#include "platform/window_keys.h"

#include "text/cp866.h"

namespace platform {
namespace {

KeyAction key(Keystroke k) { return {KeyAction::Kind::KEY, k}; }
KeyAction ext(std::uint8_t scan) { return key(Keystroke::extended(scan)); }

struct ScanOf {
  SDL_Scancode key;
  std::uint8_t scan;
};

constexpr ScanOf CURSOR_BLOCK[] = {
    {SDL_SCANCODE_UP, scan::UP},       {SDL_SCANCODE_DOWN, scan::DOWN},
    {SDL_SCANCODE_LEFT, scan::LEFT},   {SDL_SCANCODE_RIGHT, scan::RIGHT},
    {SDL_SCANCODE_HOME, scan::HOME},   {SDL_SCANCODE_END, scan::END},
    {SDL_SCANCODE_PAGEUP, scan::PGUP}, {SDL_SCANCODE_PAGEDOWN, scan::PGDN},
    {SDL_SCANCODE_INSERT, scan::INS},  {SDL_SCANCODE_DELETE, scan::DEL},
};

// With NumLock on the keypad types digits through text input instead.
constexpr ScanOf KEYPAD_WITHOUT_NUM_LOCK[] = {
    {SDL_SCANCODE_KP_8, scan::UP},   {SDL_SCANCODE_KP_2, scan::DOWN},
    {SDL_SCANCODE_KP_4, scan::LEFT}, {SDL_SCANCODE_KP_6, scan::RIGHT},
    {SDL_SCANCODE_KP_7, scan::HOME}, {SDL_SCANCODE_KP_1, scan::END},
    {SDL_SCANCODE_KP_9, scan::PGUP}, {SDL_SCANCODE_KP_3, scan::PGDN},
    {SDL_SCANCODE_KP_0, scan::INS},  {SDL_SCANCODE_KP_PERIOD, scan::DEL},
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
  if (sc == SDL_SCANCODE_F11 || (alt && enter)) return {KeyAction::Kind::TOGGLE_FULLSCREEN, {}};
  if (alt && !(modifiers & KMOD_CTRL) && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return ext(LETTER_SCANS[static_cast<std::size_t>(sc - SDL_SCANCODE_A)]);
  if (enter) return key(Keystroke::byte(13));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return ext(static_cast<std::uint8_t>(scan::F1 + (sc - SDL_SCANCODE_F1)));
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
      return key(Keystroke::byte(27));
    case SDL_SCANCODE_BACKSPACE:
      return key(Keystroke::byte(8));
    case SDL_SCANCODE_TAB:
      return modifiers & KMOD_SHIFT ? ext(scan::SHIFT_TAB) : key(Keystroke::byte(9));
    case SDL_SCANCODE_F12:
      return ext(scan::F12);
    default:
      break;
  }
  if (const auto s = cursor_scan(sc, modifiers & KMOD_NUM)) return ext(*s);
  return {};
}

std::vector<std::uint8_t> typed_bytes(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const int b = cp866::from_unicode(cp866::next_utf8(utf8, i));
    if (b >= 0x20 && b != 0x7F) out.push_back(static_cast<std::uint8_t>(b));
  }
  return out;
}

}  // namespace platform
