// The keyboard buffer: keystrokes as the BIOS kept them, read back as one
// byte, or as 0 followed by the scan code for an extended key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Keystroke {
  std::uint8_t code = 0;  // 0: an extended key, whose scan code follows
  std::uint8_t scan = 0;
  static constexpr Keystroke byte(std::uint8_t b) { return {b, 0}; }
  static constexpr Keystroke extended(std::uint8_t s) { return {0, s}; }
  bool operator==(const Keystroke&) const = default;
};

// The names of the key codes, the one list for every layer (graphics/keys.h
// passes it on): the bytes of ordinary keys, and the scan codes that extended
// keys deliver after the 0.
namespace keys {

constexpr std::uint8_t KEY_EXTENDED = 0;
constexpr std::uint8_t KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESC = 27, KEY_SPACE = 32,
                       KEY_PLUS = 43;

constexpr std::uint8_t SCAN_SHIFT_TAB = 15, SCAN_F1 = 59, SCAN_F10 = 68, SCAN_F11 = 133,
                       SCAN_F12 = 134;
constexpr std::uint8_t SCAN_HOME = 71, SCAN_UP = 72, SCAN_PGUP = 73, SCAN_LEFT = 75,
                       SCAN_RIGHT = 77, SCAN_END = 79, SCAN_DOWN = 80, SCAN_PGDN = 81,
                       SCAN_INS = 82, SCAN_DEL = 83;

// Scan codes of the letter keys A..Z, which Alt+letter delivers.
constexpr std::array<std::uint8_t, 26> LETTER_SCANS = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                       36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                       31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::uint8_t alt_letter_scan(char capital) {
  return LETTER_SCANS[static_cast<std::size_t>(capital - 'A')];
}
constexpr std::uint8_t SCAN_ALT_G = alt_letter_scan('G'), SCAN_ALT_X = alt_letter_scan('X');

}  // namespace keys

class KeyBuffer {
 public:
  static constexpr std::size_t CAPACITY = 64;

  bool push(Keystroke key);  // false when the buffer is full
  bool full() const { return count_ == CAPACITY; }
  // A keystroke is waiting, or the scan code of an extended key half read.
  bool waiting() const { return count_ > 0 || scan_owed_; }
  std::size_t size() const { return count_; }
  std::uint8_t pop();  // only when waiting()
  // Discards the waiting keystrokes and returns their bytes as pop() would
  // have given them. The scan code owed after a 0 already read stays, so a
  // reader never sees half an extended key.
  std::vector<std::uint8_t> flush();

 private:
  std::array<Keystroke, CAPACITY> ring_{};
  std::size_t head_ = 0, count_ = 0;
  bool scan_owed_ = false;
  std::uint8_t owed_scan_ = 0;
};

}  // namespace platform
