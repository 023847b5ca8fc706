/*
 * Converts between UTF-8 and CP866 in both directions and checks or repairs UTF-8. Input is read
 * one sequence at a time through next_utf8, which moves the index itself; output from CP866 goes
 * through a 256-entry table built once from the header's code point arrays.
 */
#include "text/cp866.h"

#include <array>
#include <cstdint>

namespace cp866 {

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+FFFD takes this branch and gives EF BF BD, the bytes good_at compares with.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// The decoder's mark for a bad sequence is also a character of its own.
bool good_at(std::string_view text, std::size_t at, std::size_t next, char32_t cp) {
  // A broken sequence advances by one byte only, so its slice can't equal the three-byte U+FFFD.
  return cp != INVALID_UTF8 || text.substr(at, next - at) == "\xEF\xBF\xBD";
}

}  // namespace

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = next_utf8(text, i);
    if (!good_at(text, at, i, cp)) return false;
  }
  return true;
}

std::string valid_utf8_of(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t at = i;
    const char32_t cp = next_utf8(bytes, i);
    if (good_at(bytes, at, i, cp))
      out.append(bytes.substr(at, i - at));
    else
      append_utf8(out, INVALID_UTF8);
  }
  return out;
}

bool from_utf8(std::string_view utf8, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Broken UTF-8 fails here too: U+FFFD has no CP866 byte. On failure out keeps the part already
    // converted.
    const int b = from_unicode(next_utf8(utf8, i));
    if (b < 0) return false;
    out += static_cast<char>(b);
  }
  return true;
}

namespace {

constexpr std::array<Utf8Bytes, 256> make_utf8_table() {
  std::array<Utf8Bytes, 256> table{};
  for (int b = 0; b < 256; ++b) {
    // Byte 0 stays NUL instead of taking a symbol.
    const char32_t cp =
        b > 0 && b < 0x20 ? LOW_SYMBOLS[b] : to_unicode(static_cast<std::uint8_t>(b));
    Utf8Bytes& e = table[static_cast<std::size_t>(b)];
    if (cp < 0x80) {
      e = {{static_cast<char>(cp), 0, 0}, 1};
    } else if (cp < 0x800) {
      // Byte 0x80 is U+0410, stored as D0 90.
      e = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
    } else {
      e = {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))},
           3};
    }
  }
  return table;
}

}  // namespace

const std::array<Utf8Bytes, 256> UTF8_OF_BYTE = make_utf8_table();

void append_as_utf8(std::string& out, std::string_view bytes) {
  const std::size_t at = out.size();
  // Room for the longest case, since the loop copies three bytes every time but advances by size.
  // bytes must not point into out, which may reallocate here.
  out.resize(at + bytes.size() * 3);
  char* p = out.data() + at;
  for (char c : bytes) {
    const Utf8Bytes& e = utf8_of(static_cast<std::uint8_t>(c));
    p[0] = e.bytes[0];
    p[1] = e.bytes[1];
    p[2] = e.bytes[2];
    p += e.size;
  }
  // Cuts off the unused tail.
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  append_as_utf8(out, bytes);
  return out;
}

}  // namespace cp866
