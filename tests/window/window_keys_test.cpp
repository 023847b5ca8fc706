// The window's key-down translation and typed text, without a window.
#include <gtest/gtest.h>

#include "platform/window/keys.h"

namespace platform {
namespace {

// One row: the scancode and modifiers go in, the kind and key are what must come out. Rows whose
// kind carries no key hold {}, so they demand a default Keystroke rather than leave it open.
struct KeyCase {
  SDL_Scancode scancode;
  Uint16 mods;
  KeyAction::Kind kind;
  Keystroke key;
};

TEST(WindowKeys, KeyDownsReadAsThePcDeliveredThem) {
  using K = KeyAction::Kind;
  // Shorthand for the table: b(13) expects a plain one-byte key, x(59) an extended one, so the two
  // cannot be confused even where the numbers are equal.
  const auto b = Keystroke::byte;
  const auto x = Keystroke::extended;
  const KeyCase cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_NONE, K::KEY, b(13)},
      {SDL_SCANCODE_KP_ENTER, KMOD_NUM, K::KEY, b(13)},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, K::KEY, b(27)},
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, K::KEY, b(8)},
      {SDL_SCANCODE_TAB, KMOD_NONE, K::KEY, b(9)},
      {SDL_SCANCODE_TAB, KMOD_LSHIFT, K::KEY, x(15)},
      {SDL_SCANCODE_F1, KMOD_NONE, K::KEY, x(59)},
      {SDL_SCANCODE_F10, KMOD_NONE, K::KEY, x(68)},
      {SDL_SCANCODE_F12, KMOD_NONE, K::KEY, x(134)},
      {SDL_SCANCODE_UP, KMOD_NONE, K::KEY, x(72)},
      {SDL_SCANCODE_DOWN, KMOD_NUM, K::KEY, x(80)},
      {SDL_SCANCODE_LEFT, KMOD_NONE, K::KEY, x(75)},
      {SDL_SCANCODE_RIGHT, KMOD_NONE, K::KEY, x(77)},
      {SDL_SCANCODE_HOME, KMOD_NONE, K::KEY, x(71)},
      {SDL_SCANCODE_END, KMOD_NONE, K::KEY, x(79)},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, K::KEY, x(73)},
      {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, K::KEY, x(81)},
      {SDL_SCANCODE_INSERT, KMOD_NONE, K::KEY, x(82)},
      {SDL_SCANCODE_DELETE, KMOD_NONE, K::KEY, x(83)},
      {SDL_SCANCODE_KP_8, KMOD_NONE, K::KEY, x(72)},  // NumLock off: cursor keys
      {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, K::KEY, x(83)},
      {SDL_SCANCODE_KP_8, KMOD_NUM, K::NONE, {}},  // NumLock on: a digit by text input
      {SDL_SCANCODE_X, KMOD_LALT, K::KEY, x(45)},
      {SDL_SCANCODE_G, KMOD_RALT, K::KEY, x(34)},
      {SDL_SCANCODE_Q, KMOD_LALT | KMOD_CAPS, K::KEY, x(16)},
      {SDL_SCANCODE_A, KMOD_NONE, K::NONE, {}},  // letters come as text
      {SDL_SCANCODE_SPACE, KMOD_NONE, K::NONE, {}},
      {SDL_SCANCODE_1, KMOD_NONE, K::NONE, {}},
      {SDL_SCANCODE_F11, KMOD_NONE, K::TOGGLE_FULLSCREEN, {}},
      {SDL_SCANCODE_RETURN, KMOD_LALT, K::TOGGLE_FULLSCREEN, {}},
      {SDL_SCANCODE_F10, KMOD_LALT, K::KEY, x(68)},
  };
  // EXPECT rather than ASSERT lets the later rows run after a failure. The rows share these two
  // checks, so the message has to name the key and the modifiers.
  for (const KeyCase& c : cases) {
    const KeyAction a = translate_key_down(c.scancode, c.mods);
    EXPECT_EQ(a.kind, c.kind) << SDL_GetScancodeName(c.scancode) << " mods " << c.mods;
    EXPECT_EQ(a.key, c.key) << SDL_GetScancodeName(c.scancode) << " mods " << c.mods;
  }
}

TEST(WindowKeys, TypedTextBecomesCp866AndDropsWhatHasNoCode) {
  // The order of the characters is kept: ASCII passes as it is, and Я becomes its single CP866
  // byte 9F.
  EXPECT_EQ(typed_bytes("a Я1"), (std::vector<std::uint8_t>{'a', ' ', 0x9F, '1'}));
  // The euro sign has no CP866 code and vanishes without a placeholder, while the x after it still
  // arrives.
  EXPECT_EQ(typed_bytes("ё€x"), (std::vector<std::uint8_t>{0xF1, 'x'}));
  // Control characters give no text. Tab already comes from the key-down path as byte 9, so
  // passing it here too would deliver it twice.
  EXPECT_EQ(typed_bytes("\t\x7F"), std::vector<std::uint8_t>{});
}

}  // namespace
}  // namespace platform
