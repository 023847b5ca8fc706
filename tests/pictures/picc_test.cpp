// The picture description language: what its commands draw where it is
// easy to get wrong, and how it reports mistakes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "canvas.h"
#include "picture_source.h"

namespace {

picc::Canvas draw(const std::string& text) {
  picc::Canvas c;
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT can be used just in functions returning void. After
  // a failed compile the caller still gets a canvas, and its own checks run on that.
  EXPECT_TRUE(picc::compile_picture_text(text, "test.pic", c, error)) << error;
  return c;
}

TEST(PictureLanguage, GradientRunsThroughTheWholeRampWithinItsBox) {
  auto c = draw("fill 0\nrect 10 20 19 35 down 32 39\nrect 30 0 45 3 across 47 40\n");
  // Below any colour, so the first row passes the comparison.
  double previous = -1;
  for (int y = 20; y <= 35; ++y) {
    double mean = 0;
    for (int x = 10; x <= 19; ++x) {
      int v = c.at(x, y);
      ASSERT_TRUE(v >= 32 && v <= 39) << v;
      mean += v;
    }
    // Rows are compared by their mean, so pixels within a row may mix colours of the ramp as long
    // as the row as a whole never steps back.
    EXPECT_GE(mean, previous);
    previous = mean;
  }
  for (int x = 10; x <= 19; ++x) {
    // The two end rows must be solid in the first and last colour, which a mean alone would not
    // show.
    EXPECT_EQ(c.at(x, 20), 32);
    EXPECT_EQ(c.at(x, 35), 39);
  }
  // Columns 9 and 20 lie just outside the box, whose corners 10 and 19 are both included.
  EXPECT_EQ(c.at(9, 25), 0);
  EXPECT_EQ(c.at(20, 25), 0);
  // A falling ramp, left to right.
  EXPECT_EQ(c.at(30, 1), 47);
  EXPECT_EQ(c.at(45, 1), 40);
}

TEST(PictureLanguage, ShapesRepeatsAndMirrorsPlaceCommandsRelativeToTheirOrigin) {
  auto c = draw(
      "shape tick\n"
      "  rect 0 0 0 0 5\n"
      "  rect 3 1 3 1 6\n"
      "end\n"
      "use tick 100 50\n"
      "use tick 100 60 mirror\n"
      "repeat 3 10 2\n"
      "  use tick 0 0\n"
      "end\n");
  EXPECT_EQ(c.at(100, 50), 5);
  EXPECT_EQ(c.at(103, 51), 6);
  EXPECT_EQ(c.at(100, 60), 5);
  // Mirroring negates the horizontal offset and keeps the vertical one: the dot at (3, 1) lands at
  // 100 - 3 = 97 and 60 + 1 = 61.
  EXPECT_EQ(c.at(97, 61), 6);
  EXPECT_EQ(c.at(103, 61), 0);
  // "repeat 3 10 2" shifts each copy by (10, 2), giving origins (0, 0), (10, 2) and (20, 4). A
  // fourth copy would start at (30, 6), which is checked to be empty.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(c.at(10 * k, 2 * k), 5);
    EXPECT_EQ(c.at(10 * k + 3, 2 * k + 1), 6);
  }
  EXPECT_EQ(c.at(30, 6), 0);
}

TEST(PictureLanguage, RoundedRectangleCutsItsCornersOnly) {
  auto c = draw("round 10 10 29 19 4 7\nroundframe 40 10 59 29 5 2 8\n");
  EXPECT_EQ(c.at(10, 10), 0);
  EXPECT_EQ(c.at(29, 19), 0);
  // Halfway along the left edge, away from the corner radius, the fill reaches the border again.
  EXPECT_EQ(c.at(10, 15), 7);
  EXPECT_EQ(c.at(20, 10), 7);
  EXPECT_EQ(c.at(20, 15), 7);
  EXPECT_EQ(c.at(50, 10), 8);
  EXPECT_EQ(c.at(50, 11), 8);
  // The frame is 2 pixels thick, so rows 10 and 11 are drawn and row 12 is already the empty
  // inside.
  EXPECT_EQ(c.at(50, 12), 0);
  EXPECT_EQ(c.at(40, 10), 0);
}

TEST(PictureLanguage, TextSetsGlyphsSideBySideScaledAndCentred) {
  const std::string glyphs =
      "glyph Г\n  XXX\n  X..\nend\n"
      "glyph 1\n  .X\n  XX\nend\n";
  // Left aligned at scale 1: Г in columns 10..12, a blank column, 1 in 14..15.
  auto c = draw(glyphs + "text 10 5 1 9 Г1\n");
  EXPECT_EQ(c.at(10, 5), 9);
  EXPECT_EQ(c.at(12, 5), 9);
  // The second row of Г is "X..", so column 11 is blank there although the row above fills it.
  EXPECT_EQ(c.at(11, 6), 0);
  EXPECT_EQ(c.at(13, 5), 0);
  EXPECT_EQ(c.at(15, 5), 9);
  EXPECT_EQ(c.at(14, 6), 9);
  // Centred at scale 2: 6 columns wide, so 12 pixels from x 94 to 105.
  c = draw(glyphs + "text centre 100 20 2 9 Г1\n");
  // The widths 3 + 1 + 2 make 6 columns, doubled to 12 pixels; half of that left of x 100 gives
  // the start at 94, so 93 must stay empty.
  EXPECT_EQ(c.at(93, 20), 0);
  EXPECT_EQ(c.at(94, 20), 9);
  // At scale 2 each glyph cell covers 2 by 2 pixels, and this is the far corner of the first cell.
  EXPECT_EQ(c.at(95, 21), 9);
  EXPECT_EQ(c.at(96, 22), 0);
  EXPECT_EQ(c.at(105, 23), 9);
  EXPECT_EQ(c.at(106, 23), 0);
}

TEST(PictureLanguage, DrawingOffTheScreenIsClipped) {
  auto c = draw("fill 3\nrect -50 -50 400 0 4\ndisc 319 199 30 5\nline -10 100 330 100 3 6\n");
  // The rectangle ends at y 0, so after clipping just the top row is left in colour 4 and row 1
  // keeps the fill.
  EXPECT_EQ(c.at(0, 0), 4);
  EXPECT_EQ(c.at(319, 0), 4);
  EXPECT_EQ(c.at(319, 199), 5);
  EXPECT_EQ(c.at(0, 99), 6);
  EXPECT_EQ(c.at(319, 101), 6);
  EXPECT_EQ(c.at(0, 1), 3);
}

// A faulty source together with the place its message must begin with and a phrase that may stand
// anywhere in it.
struct BadSource {
  const char* text;
  const char* where;  // file:line the message must start with
  const char* mentions;
};

TEST(PictureLanguage, MistakesNameFileAndLine) {
  // The reported line is where the mistake can be mended: an unclosed shape names its opening
  // line, a glyph the row that differs, and endless nesting the "use" inside the shape, not the
  // one that started it.
  const BadSource cases[] = {
      {"fill 1\n\nsparkle 1 2\n", "test.pic:3:", "unknown command 'sparkle'"},
      {"rect 1 2 3\n", "test.pic:1:", "missing"},
      {"rect 1 2 3 4 256\n", "test.pic:1:", "0..255"},
      {"disc 5 5 x 1\n", "test.pic:1:", "'x'"},
      {"fill 1\nrect 0 0 9 9 down 96 250\n", "test.pic:2:", "at most 16"},
      {"fill 1 2\n", "test.pic:1:", "unexpected '2'"},
      {"poly 3 1 1 5 5\n", "test.pic:1:", "at least 3 points"},
      {"# a shape\nshape a\n  rect 0 0 1 1 2\n", "test.pic:2:", "never closed"},
      {"end\n", "test.pic:1:", "without"},
      {"use nothing 1 1\n", "test.pic:1:", "no shape named 'nothing'"},
      {"shape loop\n use loop 0 0\nend\nuse loop 1 1\n", "test.pic:2:", "too deep"},
      {"fill 7\nrect 10 10 12 12 8\nkeep 0 0 20 20 7\n", "test.pic:3:", "(10, 10) is 8, not 7"},
      {"keep 300 10 320 20 1\n", "test.pic:1:", "off the screen"},
      {"include missing.pic\n", "missing.pic", "cannot open"},
      {"include /dev/zero\n", "/dev/zero", "cannot open"},  // not a file: it would never end
      {"text 1 1 1 5 Я\n", "test.pic:1:", "no glyph for 'Я'"},
      {"glyph Я\n  XX.\n  X\nend\n", "test.pic:3:", "differ in width"},
  };
  for (const BadSource& b : cases) {
    // A new canvas and message for each case, so nothing from the previous failure can satisfy the
    // checks.
    picc::Canvas c;
    std::string error;
    EXPECT_FALSE(picc::compile_picture_text(b.text, "test.pic", c, error)) << b.text;
    // rfind with start position 0 can match just at the beginning, so this tests for a prefix.
    EXPECT_EQ(error.rfind(b.where, 0), 0u) << b.text << " gave: " << error;
    EXPECT_NE(error.find(b.mentions), std::string::npos) << b.text << " gave: " << error;
  }
}

TEST(PictureCompiler, BadDescriptionFailsWithoutWritingTheOutput) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(PICTURES_TMP) / "bad";
  // Output left by an earlier run would make the check that out.res does not exist fail.
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the compiler runs.
    std::ofstream(dir / "good.pic") << "fill 3\n";
    std::ofstream(dir / "bad.pic") << "fill 3\nrect 0 0 9 9 1\nfrobnicate\n";
  }
  // The paths are quoted in case they contain spaces, and error output goes to a file so the
  // message can be read afterwards.
  std::string cmd = std::string("\"") + PICC_BINARY + "\" --out \"" + (dir / "out.res").string() +
                    "\" \"" + (dir / "good.pic").string() + "\" \"" + (dir / "bad.pic").string() +
                    "\" 2> \"" + (dir / "err.txt").string() + "\"";
  int status = std::system(cmd.c_str());
  EXPECT_NE(status, 0);
  std::ifstream err(dir / "err.txt");
  std::string message((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(message.find("bad.pic:3: unknown command 'frobnicate'"), std::string::npos) << message;
  // The valid picture comes first on the command line, so this also shows that its result is not
  // written ahead of the failure.
  EXPECT_FALSE(fs::exists(dir / "out.res"));

  // The same run with good pictures only writes them back to back.
  cmd = std::string("\"") + PICC_BINARY + "\" --out \"" + (dir / "out.res").string() + "\" \"" +
        (dir / "good.pic").string() + "\" \"" + (dir / "good.pic").string() + "\"";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  // Each picture takes 64000 bytes, one for each pixel of 320 by 200, and naming the same file
  // twice must give two copies with nothing added.
  EXPECT_EQ(fs::file_size(dir / "out.res"), 2u * 64000u);
}

}  // namespace
