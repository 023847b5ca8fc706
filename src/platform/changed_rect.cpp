/*
 * Finds the bounding rectangle of the differences between two buffers of one byte per pixel. Equal
 * rows are cut from the top and bottom first; each row left can then only push the left and right
 * edges outwards.
 */
#include "platform/changed_rect.h"

#include <cstring>

namespace platform {
namespace {

using Word = std::uint64_t;
constexpr int WORD = sizeof(Word);

// Copied with memcpy because a row may start at an address not aligned for Word.
Word word_at(const std::uint8_t* p) {
  Word w;
  std::memcpy(&w, p, WORD);
  return w;
}

// The first and last columns where two rows differ, narrowing [left, right]:
// only columns outside it are looked at. Whole words first, bytes at the ends.
void widen(const std::uint8_t* p, const std::uint8_t* q, int width, int& left, int& right) {
  int x = 0;
  // A word that differs ends this loop, and the byte loop then finds the exact column.
  for (; x + WORD <= left && word_at(p + x) == word_at(q + x);) x += WORD;
  for (; x < left; ++x)
    if (p[x] != q[x]) {
      left = x;
      break;
    }
  int end = width;
  for (; end - WORD > right && word_at(p + end - WORD) == word_at(q + end - WORD);) end -= WORD;
  for (int c = end - 1; c > right; --c)
    if (p[c] != q[c]) {
      right = c;
      break;
    }
}

}  // namespace

Rect changed_rect(const std::uint8_t* a, const std::uint8_t* b, int width, int height) {
  const auto row = [&](const std::uint8_t* p, int y) {
    return p + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  };
  const auto row_differs = [&](int y) {
    return std::memcmp(row(a, y), row(b, y), static_cast<std::size_t>(width)) != 0;
  };
  int top = 0;
  while (top < height && !row_differs(top)) ++top;
  if (top == height) return {};
  // Needs no bounds check: row top differs, so the scan stops there at the latest.
  int bottom = height - 1;
  while (!row_differs(bottom)) --bottom;
  // An inside-out span, so the first row is searched over its full width.
  int left = width, right = -1;
  for (int y = top; y <= bottom && (left > 0 || right < width - 1); ++y)
    widen(row(a, y), row(b, y), width, left, right);
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace platform
