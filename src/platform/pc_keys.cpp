/*
 * Turns physical keys into the keystrokes the program reads, all from one constant table. A
 * backend passes a HID usage to translate_key_down, which finds the row and lets its rule and the
 * modifiers decide; one that knows only code names gets the usage from usage_of_code first. Keys
 * that yield no action there are left to typed text, which typed_bytes converts, so a key press
 * should enter by one of the two ways and not both. Nothing here keeps state between calls.
 */
#include "platform/pc_keys.h"

#include <array>

#include "text/cp866.h"

namespace platform {
namespace {

// How the modifiers bear on a key. A new rule needs its own case in translate_key_down, or its
// keys give no action.
enum class Rule : std::uint8_t {
  PLAIN,       // always the key
  ENTER,       // the key, or fullscreen with Alt
  FULLSCREEN,  // toggles fullscreen
  TAB,         // Tab, or Shift+Tab's scan code
  KEYPAD,      // a cursor key only with NumLock off
  LETTER,      // typed text, or the letter's scan code with Alt
};

struct PhysicalKey {
  std::uint16_t usage;
  std::string_view code;  // KeyboardEvent.code
  Rule rule;
  // What the key gives when its rule lets it through: for LETTER that is the Alt keystroke, for
  // FULLSCREEN it is empty and not read.
  Keystroke key;
};

constexpr Keystroke byte(std::uint8_t b) { return Keystroke::byte(b); }
constexpr Keystroke ext(std::uint8_t s) { return Keystroke::extended(s); }
constexpr Keystroke letter(char c) { return ext(keys::alt_letter_scan(c)); }

// Both lookups return the first match, so a usage or code may stand in one row only. A key without
// a row gives no action: usage 93, between Numpad4 and Numpad6, is one.
constexpr PhysicalKey KEYS[] = {
    {4, "KeyA", Rule::LETTER, letter('A')},
    {5, "KeyB", Rule::LETTER, letter('B')},
    {6, "KeyC", Rule::LETTER, letter('C')},
    {7, "KeyD", Rule::LETTER, letter('D')},
    {8, "KeyE", Rule::LETTER, letter('E')},
    {9, "KeyF", Rule::LETTER, letter('F')},
    {10, "KeyG", Rule::LETTER, letter('G')},
    {11, "KeyH", Rule::LETTER, letter('H')},
    {12, "KeyI", Rule::LETTER, letter('I')},
    {13, "KeyJ", Rule::LETTER, letter('J')},
    {14, "KeyK", Rule::LETTER, letter('K')},
    {15, "KeyL", Rule::LETTER, letter('L')},
    {16, "KeyM", Rule::LETTER, letter('M')},
    {17, "KeyN", Rule::LETTER, letter('N')},
    {18, "KeyO", Rule::LETTER, letter('O')},
    {19, "KeyP", Rule::LETTER, letter('P')},
    {20, "KeyQ", Rule::LETTER, letter('Q')},
    {21, "KeyR", Rule::LETTER, letter('R')},
    {22, "KeyS", Rule::LETTER, letter('S')},
    {23, "KeyT", Rule::LETTER, letter('T')},
    {24, "KeyU", Rule::LETTER, letter('U')},
    {25, "KeyV", Rule::LETTER, letter('V')},
    {26, "KeyW", Rule::LETTER, letter('W')},
    {27, "KeyX", Rule::LETTER, letter('X')},
    {28, "KeyY", Rule::LETTER, letter('Y')},
    {29, "KeyZ", Rule::LETTER, letter('Z')},
    {40, "Enter", Rule::ENTER, byte(keys::KEY_ENTER)},
    {41, "Escape", Rule::PLAIN, byte(keys::KEY_ESC)},
    {42, "Backspace", Rule::PLAIN, byte(keys::KEY_BACKSPACE)},
    {43, "Tab", Rule::TAB, byte(keys::KEY_TAB)},
    {58, "F1", Rule::PLAIN, ext(keys::SCAN_F1)},
    {59, "F2", Rule::PLAIN, ext(keys::SCAN_F1 + 1)},
    {60, "F3", Rule::PLAIN, ext(keys::SCAN_F1 + 2)},
    {61, "F4", Rule::PLAIN, ext(keys::SCAN_F1 + 3)},
    {62, "F5", Rule::PLAIN, ext(keys::SCAN_F1 + 4)},
    {63, "F6", Rule::PLAIN, ext(keys::SCAN_F1 + 5)},
    {64, "F7", Rule::PLAIN, ext(keys::SCAN_F1 + 6)},
    {65, "F8", Rule::PLAIN, ext(keys::SCAN_F1 + 7)},
    {66, "F9", Rule::PLAIN, ext(keys::SCAN_F1 + 8)},
    {67, "F10", Rule::PLAIN, ext(keys::SCAN_F10)},
    {68, "F11", Rule::FULLSCREEN, {}},
    {69, "F12", Rule::PLAIN, ext(keys::SCAN_F12)},
    {73, "Insert", Rule::PLAIN, ext(keys::SCAN_INS)},
    {74, "Home", Rule::PLAIN, ext(keys::SCAN_HOME)},
    {75, "PageUp", Rule::PLAIN, ext(keys::SCAN_PGUP)},
    {76, "Delete", Rule::PLAIN, ext(keys::SCAN_DEL)},
    {77, "End", Rule::PLAIN, ext(keys::SCAN_END)},
    {78, "PageDown", Rule::PLAIN, ext(keys::SCAN_PGDN)},
    {79, "ArrowRight", Rule::PLAIN, ext(keys::SCAN_RIGHT)},
    {80, "ArrowLeft", Rule::PLAIN, ext(keys::SCAN_LEFT)},
    {81, "ArrowDown", Rule::PLAIN, ext(keys::SCAN_DOWN)},
    {82, "ArrowUp", Rule::PLAIN, ext(keys::SCAN_UP)},
    {88, "NumpadEnter", Rule::ENTER, byte(keys::KEY_ENTER)},
    {89, "Numpad1", Rule::KEYPAD, ext(keys::SCAN_END)},
    {90, "Numpad2", Rule::KEYPAD, ext(keys::SCAN_DOWN)},
    {91, "Numpad3", Rule::KEYPAD, ext(keys::SCAN_PGDN)},
    {92, "Numpad4", Rule::KEYPAD, ext(keys::SCAN_LEFT)},
    {94, "Numpad6", Rule::KEYPAD, ext(keys::SCAN_RIGHT)},
    {95, "Numpad7", Rule::KEYPAD, ext(keys::SCAN_HOME)},
    {96, "Numpad8", Rule::KEYPAD, ext(keys::SCAN_UP)},
    {97, "Numpad9", Rule::KEYPAD, ext(keys::SCAN_PGUP)},
    {98, "Numpad0", Rule::KEYPAD, ext(keys::SCAN_INS)},
    {99, "NumpadDecimal", Rule::KEYPAD, ext(keys::SCAN_DEL)},
};

// The pointer leads into the constant table, so it stays valid; null means the key has no row.
const PhysicalKey* find(std::uint16_t usage) {
  for (const PhysicalKey& k : KEYS)
    if (k.usage == usage) return &k;
  return nullptr;
}

KeyAction key(Keystroke k) { return {KeyAction::Kind::KEY, k}; }

}  // namespace

KeyAction translate_key_down(std::uint16_t usage, unsigned modifiers) {
  const PhysicalKey* k = find(usage);
  if (!k) return {};
  const bool alt = modifiers & modifier::ALT;
  switch (k->rule) {
    case Rule::PLAIN:
      return key(k->key);
    case Rule::ENTER:
      // Usage 40 with modifiers 4 (Alt) toggles fullscreen; with 1 (Shift) it is still Enter.
      return alt ? KeyAction{KeyAction::Kind::TOGGLE_FULLSCREEN, {}} : key(k->key);
    case Rule::FULLSCREEN:
      return {KeyAction::Kind::TOGGLE_FULLSCREEN, {}};
    case Rule::TAB:
      return modifiers & modifier::SHIFT ? key(Keystroke::extended(keys::SCAN_SHIFT_TAB))
                                         : key(k->key);
    case Rule::KEYPAD:
      // With NumLock on the digit arrives as typed text, and a keystroke from here would enter the
      // key twice. Usage 95 gives Home with modifiers 0 and nothing with 8.
      return modifiers & modifier::NUM_LOCK ? KeyAction{} : key(k->key);
    case Rule::LETTER:
      // Ctrl together with Alt is how Windows reports AltGr, which types characters, so it is left
      // to typed text. Usage 4 gives Alt+A's scan code with modifiers 4, but nothing with 6 or 0.
      return alt && !(modifiers & modifier::CTRL) ? key(k->key) : KeyAction{};
  }
  return {};
}

// The name must match exactly, case included.
std::optional<std::uint16_t> usage_of_code(std::string_view code) {
  for (const PhysicalKey& k : KEYS)
    if (k.code == code) return k.usage;
  return std::nullopt;
}

std::vector<std::uint8_t> typed_bytes(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  // The loop has no step of its own: next_utf8 must move i forward each time, or it would not end.
  for (std::size_t i = 0; i < utf8.size();) {
    const int b = cp866::from_unicode(cp866::next_utf8(utf8, i));
    // Control codes are dropped because Enter, Tab, Escape and Backspace come through the table,
    // and a 0 would read as the prefix of an extended key. Bytes from 0x80 up pass, among them the
    // Russian letters.
    if (b >= 0x20 && b != 0x7F) out.push_back(static_cast<std::uint8_t>(b));
  }
  return out;
}

}  // namespace platform
