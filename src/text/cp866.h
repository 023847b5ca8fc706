// CP866, the code page of every text the program holds. Texts are written as
// readable UTF-8 in the source and turned into CP866 bytes at compile time:
//   constexpr std::string_view title = "ВЫХОД"_cp866;
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp866 {

// Unicode code points of the bytes 0x80..0xFF.
inline constexpr std::array<char32_t, 128> HIGH_HALF = {
    // 0x80..0x9F: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0..0xAF: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0..0xDF: shades, box drawing, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0..0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0..0xFF: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ nbsp
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// Symbols shown for the control bytes 0x01..0x1F on the text screen.
inline constexpr std::array<char32_t, 32> LOW_SYMBOLS = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The CP866 byte of a code point, or -1 when it has none.
constexpr int from_unicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < HIGH_HALF.size(); ++i)
    if (HIGH_HALF[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

constexpr char32_t to_unicode(std::uint8_t byte) {
  return byte < 0x80 ? static_cast<char32_t>(byte) : HIGH_HALF[byte - 0x80];
}

inline constexpr char32_t INVALID_UTF8 = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]; advances i past it (or past the first
// byte of a broken one). Returns INVALID_UTF8 for bytes that are not UTF-8:
// a stray or broken sequence, an overlong form, a surrogate, or a code point
// above U+10FFFF.
constexpr char32_t next_utf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  const int extra = b0 >= 0xF8 ? -1 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return INVALID_UTF8;
  char32_t cp = b0 & (0x3F >> extra);
  std::size_t at = i;
  for (int k = 0; k < extra; ++k, ++at) {
    if (at >= s.size()) return INVALID_UTF8;
    const auto b = static_cast<unsigned char>(s[at]);
    if ((b & 0xC0) != 0x80) return INVALID_UTF8;
    cp = (cp << 6) | (b & 0x3F);
  }
  constexpr char32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
  if (cp < SMALLEST[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return INVALID_UTF8;
  i = at;
  return cp;
}

// Whether the bytes are UTF-8 text throughout.
bool valid_utf8(std::string_view text);
// The same text with each byte that is not UTF-8 made U+FFFD.
std::string valid_utf8_of(std::string_view bytes);

// UTF-8 text to CP866; false when a character has no CP866 code.
bool from_utf8(std::string_view utf8, std::string& out);
// CP866 bytes to UTF-8 (control bytes as their text-screen symbols).
std::string to_utf8(std::string_view cp866_bytes);
// Each byte's UTF-8 as to_utf8 writes it: at most three bytes.
struct Utf8Bytes {
  char bytes[3];
  std::uint8_t size;
};
extern const std::array<Utf8Bytes, 256> UTF8_OF_BYTE;
inline const Utf8Bytes& utf8_of(std::uint8_t byte) { return UTF8_OF_BYTE[byte]; }
void append_as_utf8(std::string& out, std::string_view cp866_bytes);  // the same, appended
void append_utf8(std::string& out, char32_t cp);

// --- compile-time literals ---------------------------------------------------
template <std::size_t N>
struct Utf8Literal {
  char chars[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

template <Utf8Literal S>
consteval std::size_t encoded_length() {
  std::string_view s(S.chars, sizeof(S.chars) - 1);
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next_utf8(s, i);
  return n;
}

template <Utf8Literal S>
struct Encoded {
  static constexpr std::size_t LENGTH = encoded_length<S>();
  static constexpr std::array<char, LENGTH + 1> BYTES = [] {
    std::array<char, LENGTH + 1> out{};
    std::string_view s(S.chars, sizeof(S.chars) - 1);
    std::size_t i = 0, n = 0;
    while (i < s.size()) {
      const int b = from_unicode(next_utf8(s, i));
      if (b < 0) throw "text has a character without a CP866 code";  // compile-time error
      out[n++] = static_cast<char>(b);
    }
    return out;
  }();
};

}  // namespace cp866

template <cp866::Utf8Literal S>
constexpr std::string_view operator""_cp866() {
  return {cp866::Encoded<S>::BYTES.data(), cp866::Encoded<S>::LENGTH};
}
