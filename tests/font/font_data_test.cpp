// The compiled bytes of the built-in font: header fields, every glyph's
// stroke list, and the file copy the build leaves beside the program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "font_bytes.h"
#include "text/cp866.h"

namespace {

using fonttest::data;
using fonttest::Op;

constexpr int FIRST = 23, LAST = 254;

int code_of(const char* utf8) {
  std::string b;
  EXPECT_TRUE(cp866::from_utf8(utf8, b));
  EXPECT_EQ(b.size(), 1u);
  return static_cast<unsigned char>(b[0]);
}

TEST(FontData, FileHeaderFields) {
  ASSERT_GE(data().size(), 128u + 16u);
  EXPECT_EQ(data()[0], 0x50);
  EXPECT_EQ(data()[1], 0x4B);
  EXPECT_EQ(data()[2], 0x08);
  EXPECT_EQ(data()[3], 0x08);
  const std::size_t e = fonttest::description_end();
  ASSERT_GT(e, 4u) << "no description ended by 1Ah within offset 256";
  EXPECT_EQ(fonttest::word(e + 1), 128) << "header_size";
  EXPECT_EQ(fonttest::word(e + 7), data().size() - 128) << "size from the stroke header to the end";
  for (std::size_t i = e + 13; i < 128; ++i) EXPECT_EQ(data()[i], 0) << "filling at " << i;
}

TEST(FontData, StrokeHeaderFields) {
  const auto h = fonttest::stroke_header();
  EXPECT_EQ(h.at, 128u);
  EXPECT_EQ(data()[h.at], '+');
  EXPECT_EQ(h.count, 232);
  EXPECT_EQ(h.first, 23);
  EXPECT_EQ(h.strokes_offset, 16u + 3u * 232u);
  EXPECT_EQ(h.top, 7);
  EXPECT_EQ(h.descender, -2);
}

TEST(FontData, BuildLeavesTheSameBytesInMainFontBin) {
  std::ifstream in(ALGO_FONT_FILE, std::ios::binary);
  ASSERT_TRUE(in) << ALGO_FONT_FILE;
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), data().begin(), data().end()));
}

// Starts with a move (a draw would join the previous glyph), keeps to
// x 0..9, y -2..8, and ends with a move to (advance, 0) before the end word.
TEST(FontData, EveryGlyphStaysInBoundsAndEndsOnTheBaselineAtItsAdvance) {
  const auto h = fonttest::stroke_header();
  for (int code = FIRST; code <= LAST; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const auto ops = fonttest::glyph_ops(code);
    ASSERT_GE(ops.size(), 2u);
    ASSERT_EQ(ops.back().kind, Op::END);
    EXPECT_EQ(ops.front().kind, Op::MOVE);
    for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
      EXPECT_NE(ops[i].kind, Op::END);
      EXPECT_GE(ops[i].x, 0);
      EXPECT_LE(ops[i].x, 9);
      EXPECT_GE(ops[i].y, -2);
      EXPECT_LE(ops[i].y, 8);
    }
    const Op last = ops[ops.size() - 2];
    EXPECT_EQ(last.kind, Op::MOVE);
    EXPECT_EQ(last.y, 0);
    EXPECT_GE(last.x, 2);
    EXPECT_EQ(last.x, fonttest::width_entry(code)) << "the width table disagrees with the strokes";
    const bool draws =
        std::any_of(ops.begin(), ops.end(), [](const Op& op) { return op.kind == Op::DRAW; });
    EXPECT_EQ(draws, code != ' ') << "only the space is blank";
  }
  EXPECT_EQ(h.count, LAST - FIRST + 1);
}

// Different letters never share strokes; Latin and Cyrillic letters of the
// same shape do, so that "дисплeя" with its Latin e looks like any other word.
TEST(FontData, OnlySameShapedLettersShareAStrokeList) {
  const std::set<std::pair<int, int>> same_shape = [] {
    const char* pairs[][2] = {{"A", "А"}, {"B", "В"}, {"C", "С"}, {"E", "Е"}, {"H", "Н"},
                              {"K", "К"}, {"M", "М"}, {"O", "О"}, {"P", "Р"}, {"T", "Т"},
                              {"X", "Х"}, {"a", "а"}, {"c", "с"}, {"e", "е"}, {"o", "о"},
                              {"p", "р"}, {"x", "х"}, {"y", "у"}};
    std::set<std::pair<int, int>> s;
    for (auto& p : pairs) s.insert({code_of(p[0]), code_of(p[1])});
    return s;
  }();
  std::map<std::vector<Op>, std::vector<int>> by_strokes;
  for (int code = FIRST; code <= LAST; ++code)
    by_strokes[fonttest::glyph_ops(code)].push_back(code);
  for (const auto& [ops, codes] : by_strokes) {
    if (codes.size() < 2) continue;
    EXPECT_EQ(codes.size(), 2u) << "codes " << codes[0] << ", " << codes[1] << ", " << codes[2];
    EXPECT_TRUE(same_shape.count({codes[0], codes[1]}))
        << cp866::to_utf8(std::string(1, static_cast<char>(codes[0]))) << " and "
        << cp866::to_utf8(std::string(1, static_cast<char>(codes[1]))) << " share strokes";
  }
  for (const auto& [latin, cyrillic] : same_shape)
    EXPECT_EQ(fonttest::glyph_ops(latin), fonttest::glyph_ops(cyrillic))
        << latin << " " << cyrillic;
}

TEST(FontData, ShchaHasTheAnswerFieldCellWidth) {
  // The line editor takes the width of "Щ" as the cell of every character.
  EXPECT_EQ(fonttest::width_entry(code_of("Щ")), 6);
}

}  // namespace
