/*
 * Checks the key mapping of the editor one byte at a time, in three groups: Cyrillic small
 * letters, Latin keys and characters that must stay as they are. Both sides are compared as CP866
 * bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "services/line_editor.h"
#include "text/cp866.h"

namespace {

using services::map_cyrillic_key;

std::string mapped(std::string_view keys) {
  std::string out;
  for (char c : keys) out += map_cyrillic_key(c);
  return out;
}

TEST(MapCyrillicKey, LowerCaseCyrillicBecomesItsCapital) {
  // CP866: а..п at A0..AF and р..я at E0..EF, their capitals at 80..9F; ё F1, Ё F0.
  for (int b = 0xA0; b <= 0xAF; ++b)
    EXPECT_EQ(static_cast<unsigned char>(map_cyrillic_key(static_cast<char>(b))), b - 0x20) << b;
  // This second run of small letters lies further from its capitals: E0 goes to 90, a distance of
  // 0x50 instead of 0x20. The letter ё fits neither run and is checked by itself.
  for (int b = 0xE0; b <= 0xEF; ++b)
    EXPECT_EQ(static_cast<unsigned char>(map_cyrillic_key(static_cast<char>(b))), b - 0x50) << b;
  EXPECT_EQ(map_cyrillic_key("ё"_cp866[0]), "Ё"_cp866[0]);
}

TEST(MapCyrillicKey, LatinKeysGiveTheLettersOfTheRussianLayout) {
  EXPECT_EQ(mapped("qwertyuiop[]"), "ЙЦУКЕНГШЩЗХЪ"_cp866);
  EXPECT_EQ(mapped("asdfghjkl;'"), "ФЫВАПРОЛДЖЭ"_cp866);
  EXPECT_EQ(mapped("zxcvbnm,."), "ЯЧСМИТЬБЮ"_cp866);
  // Capital Latin letters give the same result as small ones, so the state of Shift does not
  // matter for them.
  EXPECT_EQ(mapped("QWERTYUIOP"), "ЙЦУКЕНГШЩЗ"_cp866);
  EXPECT_EQ(mapped("ASDFGHJKL"), "ФЫВАПРОЛД"_cp866);
  EXPECT_EQ(mapped("ZXCVBNM"), "ЯЧСМИТЬ"_cp866);
  EXPECT_EQ(mapped("`~}"), "ЁЁЪ"_cp866);
}

// The shifted signs { : " < > stay signs, although their unshifted keys give letters; of the
// braces just the closing one is mapped.
TEST(MapCyrillicKey, EverythingElsePassesUnchanged) {
  const std::string_view unchanged[] = {"0123456789", "{:\"<>", "+-*/=!?@#$%^&()_|\\ ",
                                        "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_cp866,
                                        "\xB0\xDB\xF2\xFC\xFF"};
  for (std::string_view keys : unchanged) EXPECT_EQ(mapped(keys), keys);
}

}  // namespace
