// fontc on the real glyph source and on damaged copies of it: the same bytes
// as the build's, and every mistake reported with its file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string. Binary mode keeps the bytes unchanged for
// comparison.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> source_lines() {
  std::vector<std::string> lines;
  std::istringstream in(read(GLYPH_SOURCE));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// 1-based number of the entry line for NAME (its first token).
int line_of(const std::vector<std::string>& lines, const std::string& name) {
  // The space after the name makes the whole token match, so "a" does not find an entry that
  // merely begins with that letter.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(name + " ", 0) == 0) return static_cast<int>(i + 1);
  ADD_FAILURE() << "no entry " << name;
  return 0;
}

// A status of 0 means success. The wrote flag is set if either output file exists, so a failed run
// must leave neither.
struct FontcRun {
  int status;
  std::string errors;
  bool wrote;
};

// Writes the lines to a source file in a directory of their own, runs fontc on it as a separate
// process and collects its error output from a file. Runs with the same name share the directory
// and overwrite each other's files.
FontcRun compile(const std::vector<std::string>& lines, const std::string& name) {
  const fs::path dir = fs::path(FONTC_TMP) / name;
  fs::create_directories(dir);
  const fs::path src = dir / "glyphs.txt", cpp = dir / "main_font.cpp", bin = dir / "main_font.bin",
                 err = dir / "stderr.txt";
  {
    std::ofstream out(src, std::ios::binary);
    for (const auto& l : lines) out << l << "\n";
  }
  // Outputs of an earlier run under this name must go first, or a failed run would seem to have
  // written them.
  fs::remove(cpp);
  fs::remove(bin);
  const std::string command = "\"" FONTC_BINARY "\" \"" + src.string() + "\" \"" + cpp.string() +
                              "\" \"" + bin.string() + "\" 2> \"" + err.string() + "\"";
  const int status = std::system(command.c_str());
  return {status, read(err), fs::exists(cpp) || fs::exists(bin)};
}

TEST(Fontc, RealSourceGivesTheBuildsBytes) {
  const auto lines = source_lines();
  const FontcRun r = compile(lines, "real");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(read(fs::path(FONTC_TMP) / "real" / "main_font.bin"), read(ALGO_FONT_FILE));
  const std::string cpp = read(fs::path(FONTC_TMP) / "real" / "main_font.cpp");
  EXPECT_NE(cpp.find("MAIN_FONT_DATA"), std::string::npos);
  EXPECT_EQ(cpp.find(FONTC_TMP), std::string::npos) << "no machine path in the generated source";
}

// An empty entry stands for a line appended at the end of the source, where the mistake is then
// expected.
struct Damage {
  const char* what;
  const char* entry;  // the entry the mistake is reported at ("" for none)
  std::function<void(std::vector<std::string>&, int line)> apply;
  const char* message;
};

TEST(Fontc, MistakesFailWithFileAndLine) {
  // The line passed in is that of "Б" and counts from 1, hence the n - 1. The last two cases spoil
  // other entries, so they ignore it and look up their own line.
  const Damage damages[] = {
      {"bad point", "Б", [](auto& l, int n) { l[n - 1] = "Б      6  4,6 0;6 0,0"; },
       "bad point \"0;6\""},
      {"point outside the grid", "Б", [](auto& l, int n) { l[n - 1] = "Б      6  4,6 10,6 0,0"; },
       "outside x 0..9, y -2..8"},
      {"point below the descender", "Б", [](auto& l, int n) { l[n - 1] = "Б      6  4,6 0,-3"; },
       "outside"},
      {"advance too wide", "Б", [](auto& l, int n) { l[n - 1] = "Б      10  4,6 0,6"; },
       "advance 10"},
      {"no advance", "Б", [](auto& l, int n) { l[n - 1] = "Б      4,6 0,6"; },
       "expected the advance"},
      {"empty stroke", "Б", [](auto& l, int n) { l[n - 1] = "Б      6  4,6 0,6 | | 0,0 1,1"; },
       "empty stroke"},
      {"defined twice", "", [](auto& l, int) { l.push_back("Б      6  0,0 1,1"); },
       "defined twice (first on line"},
      {"not a CP866 character", "", [](auto& l, int) { l.push_back("€      6  0,0 1,1"); },
       "names no CP866 character"},
      {"same shape without saying so", "Я",
       [](auto& l, int) { l[line_of(l, "Я") - 1] = "Я      6  0,0 0,5 1,6 3,6 4,5 4,0 | 0,3 4,3"; },
       "same strokes as 0x80"},
      {"copy of a copy", "a", [](auto& l, int) { l[line_of(l, "a") - 1] = "a      = A"; },
       "itself a copy"},
  };
  const auto lines = source_lines();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    auto copy = lines;
    const int entry_line = line_of(lines, "Б");
    d.apply(copy, entry_line);
    const FontcRun r = compile(copy, "damaged");
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(r.wrote) << "no output after an error";
    // Line numbers in the messages match positions in the vector because compile writes one line
    // per element. An appended entry is therefore at copy.size().
    const int line =
        std::string(d.entry).empty() ? static_cast<int>(copy.size()) : line_of(copy, d.entry);
    EXPECT_NE(r.errors.find("glyphs.txt:" + std::to_string(line) + ": error: "), std::string::npos)
        << r.errors;
    EXPECT_NE(r.errors.find(d.message), std::string::npos) << r.errors;
  }
}

TEST(Fontc, MissingGlyphIsNamed) {
  auto lines = source_lines();
  // With its line gone, "Я" has no entry at all, and the message has to name it by its CP866 code,
  // 9Fh.
  lines.erase(lines.begin() + line_of(lines, "Я") - 1);
  const FontcRun r = compile(lines, "missing");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.errors.find("no glyph for 0x9F"), std::string::npos) << r.errors;
}

}  // namespace
