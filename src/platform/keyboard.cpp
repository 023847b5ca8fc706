/*
 * Keeps keystrokes in a ring and hands them out byte by byte, an extended key taking two pops.
 */
#include "platform/keyboard.h"

namespace platform {

bool KeyBuffer::push(Keystroke key) {
  if (full()) return false;
  ring_[(head_ + count_) % CAPACITY] = key;
  ++count_;
  return true;
}

std::uint8_t KeyBuffer::pop() {
  if (scan_owed_) {
    scan_owed_ = false;
    return owed_scan_;
  }
  if (count_ == 0) return 0;
  const Keystroke key = ring_[head_];
  head_ = (head_ + 1) % CAPACITY;
  --count_;
  if (key.code == 0) {
    // The key has already left the ring: F1 gives 0 now and 59 on the next pop, ahead of newer
    // keys.
    scan_owed_ = true;
    owed_scan_ = key.scan;
  }
  return key.code;
}

std::vector<std::uint8_t> KeyBuffer::flush() {
  std::vector<std::uint8_t> dropped;
  for (std::size_t i = 0; i < count_; ++i) {
    const Keystroke key = ring_[(head_ + i) % CAPACITY];
    dropped.push_back(key.code);
    if (key.code == 0) dropped.push_back(key.scan);
  }
  head_ = count_ = 0;
  return dropped;
}

}  // namespace platform
