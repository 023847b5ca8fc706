/*
 * Runs the two asset compilers as child processes on small sources written by the tests, then
 * compares exit status, error text and generated file with what is expected. A test writes its
 * source through scratch and write, calls run, and inspects the returned ToolRun. The tests share
 * no variables, but the cases of one test reuse the same file names in its folder. That works
 * because run clears the old output first and returns only after the tool has ended.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one tool run left behind. The tests compare exit_code only with 0, because std::system
// returns an implementation-defined status that need not be the number the tool passed to exit.
struct ToolRun {
  int exit_code;
  std::string errors;
  std::string output;
};

// A folder per test: ctest runs the tests of this program in parallel.
fs::path scratch(const std::string& name) {
  // Valid only while a test is running, since gtest returns null outside one.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The suite name is needed as well as the test name: Imagec and Palettec both have a test called
  // ReportsBadSourcesWithFileAndLine, and without it they would share a folder.
  const fs::path dir =
      fs::path(ASSET_TOOLS_TMP) / (std::string(test->test_suite_name()) + "." + test->name());
  fs::create_directories(dir);
  return dir / name;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a tool opens it.
void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A file that is missing or empty gives an empty string, because nothing is then copied into s.
std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The output path is not added to the command here. The caller must also put it into args in the
// form the tool expects, after -o for imagec and as the second argument for palettec.
ToolRun run(const std::string& tool, const std::vector<std::string>& args, const fs::path& output) {
  const fs::path errors = scratch("stderr.txt");
  // Without this, a file from an earlier case or an earlier run of the program would be taken for
  // the output of this one.
  fs::remove(output);
  std::string command = "\"" + tool + "\"";
  // The quotes keep a path that contains spaces together as one argument.
  for (const auto& a : args) command += " \"" + a + "\"";
  command += " 2> \"" + errors.string() + "\"";
  const int status = std::system(command.c_str());
  // No output file and an empty one both come back as "", so the tests on bad sources accept
  // either.
  return {status, read(errors), fs::exists(output) ? read(output) : ""};
}

// --- imagec --------------------------------------------------------------------

struct BadSource {
  // Names the case in the trace of a failure.
  const char* what;
  const char* text;
  int line;  // where the error must be reported
};

TEST(Imagec, ReportsBadSourcesWithFileAndLine) {
  const BadSource cases[] = {
      {"wrong size", "image OP_BOX_NORMAL\nsize 20 13\n", 2},
      {"unknown image", "# boxes\nimage OP_BOX_HUGE\nsize 21 13\n", 2},
      {"unknown character",
       "colour . 23\nimage ANSWER_BOX\nsize 20 11\nrows\n....................\n"
       "...x................\n",
       6},
      {"short row", "colour . 23\nimage ANSWER_BOX\nsize 20 11\nrows\n...................\n", 5},
      {"too few rows", "colour . 23\nimage KEY_CAP\nsize 17 15\nrows\n.................\nend\n", 6},
      {"rows not closed", "colour . 23\nimage KEY_CAP\nsize 17 15\nrows\n.................\n", 5},
      {"legend character twice", "colour . 23\ncolour . 24\n", 2},
      {"colour out of range", "\ncolour a 256\n", 2},
      {"unknown statement", "colour a 1\npicture KEY_CAP\n", 2},
      {"rows before size", "image KEY_CAP\nrows\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path source = scratch("bad.img"), output = scratch("out.cpp");
    write(source, c.text);
    const ToolRun r = run(IMAGEC_BINARY, {"-o", output.string(), source.string()}, output);
    EXPECT_NE(r.exit_code, 0);
    // The expected prefix is built from the same string that was passed to the tool, so the path
    // must be echoed unchanged.
    EXPECT_NE(r.errors.find(source.string() + ":" + std::to_string(c.line) + ": error"),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(r.output, "") << "no output on errors";
  }
}

TEST(Imagec, GivesOneErrorForABadImageNotOnePerRow) {
  // Two images that are wrong in their header, each followed by its rows.
  const fs::path source = scratch("header.img"), output = scratch("out.cpp");
  std::string rows = "rows\n";
  for (int y = 0; y < 13; ++y) rows += "###\n";
  write(source, "colour # 23\nimage OP_BOX_NORMAL\nsize 3 13\n" + rows +
                    "end\nimage OP_BOXES\nsize 3 13\n" + rows + "end\n");
  const ToolRun r = run(IMAGEC_BINARY, {"-o", output.string(), source.string()}, output);
  EXPECT_NE(r.exit_code, 0);
  const std::string prefix = source.string() + ":";
  std::size_t count = 0;
  // Counts how often the file prefix occurs, which is once per reported error. An extra message
  // for a row would raise the count above 2.
  for (auto at = r.errors.find(prefix); at != std::string::npos; at = r.errors.find(prefix, at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << r.errors;
  EXPECT_NE(r.errors.find(prefix + "3: error: OP_BOX_NORMAL must be 21 x 13, not 3 x 13"),
            std::string::npos);
  EXPECT_NE(r.errors.find(prefix + "19: error: 'OP_BOXES' is not a declared image"),
            std::string::npos);
}

TEST(Imagec, NamesEveryDeclaredImageThatNoSourceDefines) {
  const fs::path source = scratch("one.img"), output = scratch("out.cpp");
  std::string text = "colour . 111\nimage KEY_CAP\nsize 17 15\nrows\n";
  for (int y = 0; y < 15; ++y) text += ".................\n";
  // The one image is complete and correct, so the failure can come only from the images left
  // undefined.
  write(source, text + "end\n");
  const ToolRun r = run(IMAGEC_BINARY, {"-o", output.string(), source.string()}, output);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.errors.find("MENU_BAR_NORMAL is declared but no source defines it"),
            std::string::npos);
  EXPECT_NE(r.errors.find("DIGIT_GLYPHS[=]"), std::string::npos);
  // The image that was defined must not be listed among the missing ones.
  EXPECT_EQ(r.errors.find("KEY_CAP is declared"), std::string::npos) << r.errors;
}

TEST(Imagec, RejectsAnImageDefinedTwice) {
  const fs::path a = scratch("a.img"), b = scratch("b.img"), output = scratch("out.cpp");
  std::string text = "colour . 111\n\nimage KEY_CAP\nsize 17 15\nrows\n";
  for (int y = 0; y < 15; ++y) text += ".................\n";
  write(a, text + "end\n");
  write(b, text + "end\n");
  // The order of the arguments matters: the error is expected at b, the later file, and points
  // back to a.
  const ToolRun r = run(IMAGEC_BINARY, {"-o", output.string(), a.string(), b.string()}, output);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(
      r.errors.find(b.string() + ":3: error: KEY_CAP is already defined at " + a.string() + ":3"),
      std::string::npos)
      << r.errors;
}

// --- palettec --------------------------------------------------------------------

TEST(Palettec, CompilesRampsAndSingleEntries) {
  const fs::path source = scratch("palette.txt"), output = scratch("palette.cpp");
  // Both ends of a ramp are included, so 0 to 254 plus the single entry 255 fill all 256 entries.
  // Entry 127 lies halfway, at 63 * 127 / 254 = 31.5.
  write(source, "# test\nramp 0 254  0 0 0  63 63 63   # greys\n255 1 2 3\n");
  const ToolRun r = run(PALETTEC_BINARY, {source.string(), output.string()}, output);
  // An assertion, since looking into the output makes no sense when the tool has failed.
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_NE(r.output.find("    0, 0, 0,  // 0\n"), std::string::npos);
  EXPECT_NE(r.output.find("    32, 32, 32,  // 127\n"), std::string::npos);  // 31.5 rounds up
  EXPECT_NE(r.output.find("    63, 63, 63,  // 254\n"), std::string::npos);
  EXPECT_NE(r.output.find("    1, 2, 3,  // 255\n"), std::string::npos);
  EXPECT_NE(r.output.find("const gfx::Palette FIXED_PALETTE"), std::string::npos);
}

TEST(Palettec, ReportsBadSourcesWithFileAndLine) {
  const BadSource cases[] = {
      {"entry twice", "ramp 0 255 0 0 0 63 63 63\n7 1 1 1\n", 2},
      {"component above 63", "ramp 0 254 0 0 0 63 63 63\n\n255 0 64 0\n", 3},
      {"entry above 255", "ramp 0 255 0 0 0 63 63 63\n256 0 0 0\n", 2},
      {"not a number", "ramp 0 254 0 0 0 63 63 63\n255 0 x 0\n", 2},
      {"ramp backwards", "ramp 9 3 0 0 0 63 63 63\n", 1},
      {"entries missing", "ramp 0 200 0 0 0 63 63 63\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path source = scratch("bad.txt"), output = scratch("bad.cpp");
    write(source, c.text);
    const ToolRun r = run(PALETTEC_BINARY, {source.string(), output.string()}, output);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.errors.find(source.string() + ":" + std::to_string(c.line) + ": error"),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(r.output, "");
  }
}

TEST(Palettec, NamesTheMissingEntriesAsRanges) {
  const fs::path source = scratch("gaps.txt"), output = scratch("gaps.cpp");
  // The ramps leave a gap of one entry at 100 and a gap of five at the end, so both forms of the
  // list are covered: a lone number and a range with two dots.
  write(source, "ramp 0 99 0 0 0 63 63 63\nramp 101 250 0 0 0 63 63 63\n");
  const ToolRun r = run(PALETTEC_BINARY, {source.string(), output.string()}, output);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.errors.find("entries never defined: 100, 251..255"), std::string::npos) << r.errors;
}

}  // namespace
