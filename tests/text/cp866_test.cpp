#include "text/cp866.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp866, LiteralsAndConversionsAgree) {
  constexpr std::string_view menu = "Алгоритмы. Часть 1"_cp866;
  EXPECT_EQ(menu, "\x80\xAB\xA3\xAE\xE0\xA8\xE2\xAC\xEB. \x97\xA0\xE1\xE2\xEC 1");
  EXPECT_EQ(cp866::to_utf8(menu), "Алгоритмы. Часть 1");
  std::string out;
  ASSERT_TRUE(cp866::from_utf8("ЁёЯя№ВЫХОД", out));
  EXPECT_EQ(out, "\xF0\xF1\x9F\xEF\xFC\x82\x9B\x95\x8E\x84");
  EXPECT_EQ(cp866::to_utf8(out), "ЁёЯя№ВЫХОД");
}

// Starts at 0x20 because to_utf8 turns lower bytes into screen symbols, which have their own test.
TEST(Cp866, EveryByteRoundTrips) {
  for (int b = 0x20; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(cp866::from_utf8(cp866::to_utf8(byte), back)) << b;
    EXPECT_EQ(back, byte) << b;
  }
}

TEST(Cp866, CharactersWithoutACodeAreRefused) {
  std::string out;
  EXPECT_FALSE(cp866::from_utf8("цена 5€", out));
  EXPECT_FALSE(cp866::from_utf8("Ä", out));
  EXPECT_FALSE(cp866::from_utf8("\xD0", out)) << "a cut UTF-8 sequence";
  EXPECT_EQ(cp866::from_unicode(U'ї'), 0xF5);
  // -1 lies outside the byte range 0..255, so it cannot be mistaken for a code.
  EXPECT_EQ(cp866::from_unicode(U'€'), -1);
}

// Only the shortest form of a code point is UTF-8: an overlong "/" must not
// pass for one, nor a surrogate, nor what lies beyond U+10FFFF.
TEST(Cp866, BytesThatAreNotUtf8DecodeAsInvalid) {
  struct Case {
    std::string_view bytes;
    char32_t first;
    std::size_t advance;
  };
  const Case cases[] = {
      {"/", U'/', 1},
      {"\xD0\x90", U'А', 2},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"\xC0\xAF", cp866::INVALID_UTF8, 1},          // "/" in two bytes
      {"\xE0\x80\xAF", cp866::INVALID_UTF8, 1},      // and in three
      {"\xF0\x80\x80\xAF", cp866::INVALID_UTF8, 1},  // and in four
      {"\xC1\xBF", cp866::INVALID_UTF8, 1},
      {"\xED\xA0\x80", cp866::INVALID_UTF8, 1},      // a surrogate
      {"\xF4\x90\x80\x80", cp866::INVALID_UTF8, 1},  // U+110000
      {"\xF8\x88\x80\x80\x80", cp866::INVALID_UTF8, 1},
      {"\x80", cp866::INVALID_UTF8, 1},
      {"\xD0/", cp866::INVALID_UTF8, 1},  // the "/" after it is read next
  };
  for (const Case& c : cases) {
    std::size_t i = 0;
    EXPECT_EQ(cp866::next_utf8(c.bytes, i), c.first) << c.bytes;
    // Invalid input moves on by one byte, whatever length its lead byte announced, so a good
    // character right after it is still read.
    EXPECT_EQ(i, c.advance) << c.bytes;
  }
  std::string out;
  EXPECT_FALSE(cp866::from_utf8("a\xC0\xAF", out));
}

// Names from the account or the computer may come in an older code page:
// what is not UTF-8 is told, and made U+FFFD a byte at a time.
TEST(Cp866, TextThatIsNotUtf8IsToldAndMadeValid) {
  struct Case {
    std::string_view bytes, valid;
  };
  const Case cases[] = {
      {"Маша", "Маша"},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // the mark itself, as written
      {"", ""},
      {"Ren\xE9\x65", "Ren\uFFFD\x65"},  // Latin-1
      {"\xC0\xAF", "\uFFFD\uFFFD"},      // an overlong "/"
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xD0", "\uFFFD"},  // cut at the end
      {"\xD0/", "\uFFFD/"},
      {"\x8F\xA5\xE2\xEF", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // Петя in CP866
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp866::valid_utf8(c.bytes), c.bytes == c.valid) << c.bytes;
    EXPECT_EQ(cp866::valid_utf8_of(c.bytes), c.valid) << c.bytes;
  }
}

TEST(Cp866, ControlBytesShowAsTheirTextScreenSymbols) {
  EXPECT_EQ(cp866::to_utf8("\x01\x1F"), "☺▼");
  // The explicit length is needed: taken as a C string, "\0" would be empty and test nothing.
  EXPECT_EQ(cp866::to_utf8(std::string_view("\0", 1)), std::string(1, '\0'));
}

}  // namespace
