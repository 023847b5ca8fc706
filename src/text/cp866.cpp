/*
 * Converts whole texts between UTF-8 and CP866 at run time, one character at a time, with the
 * tables and the decoder of the header.
 */
#include "text/cp866.h"

namespace cp866 {

// Uses the shortest form: U+0419 lies below 0x800 and becomes the two bytes D0 99. Surrogates and
// values above U+10FFFF are not filtered out here.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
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

bool from_utf8(std::string_view utf8, std::string& out) {
  // Cleared before reading, so utf8 must not be a view of out.
  out.clear();
  std::size_t i = 0;
  while (i < utf8.size()) {
    const int b = from_unicode(next_utf8(utf8, i));
    // Broken UTF-8 ends here too, since INVALID_UTF8 has no CP866 byte; out then holds the
    // characters converted so far.
    if (b < 0) return false;
    out += static_cast<char>(b);
  }
  return true;
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    // Byte 0 is kept out of the symbol table and becomes U+0000.
    append_utf8(out, b > 0 && b < 0x20 ? LOW_SYMBOLS[b] : to_unicode(b));
  }
  return out;
}

}  // namespace cp866
