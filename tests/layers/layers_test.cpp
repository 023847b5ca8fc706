// Every #include under src/ and tools/ against the layer table of
// src/README.md: the table is the rule, this test only reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path ROOT = ALGO_SOURCE_DIR;

// One three-cell row of the table. The two lists are matched differently: folders go through
// covers(), while an allowed entry is a plain prefix, so "platform/" also admits
// "platform/system/".
struct LayerRule {
  std::vector<std::string> folders;  // e.g. "graphics/", "exercises/<name>/", "tools/fontc/"
  std::vector<std::string> allowed;  // folders it may include, e.g. "platform/"
};

// One two-cell row. The prefix is compared with the start of an angled name, so "SDL" takes in
// every header whose name begins that way; files go through glob_prefix().
struct LibraryRule {
  std::string header_prefix;       // e.g. "SDL"
  std::vector<std::string> files;  // e.g. "platform/window/*"
};

struct Table {
  std::vector<LayerRule> layers;
  std::vector<LibraryRule> libraries;
};

// Collects the texts between pairs of backticks, in order: "`a/`, `b/`" gives a/ and b/. An
// opening tick without a partner ends the scan, and a cell without ticks gives an empty list.
std::vector<std::string> backticked(const std::string& cell) {
  std::vector<std::string> out;
  for (std::size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at + 1)) {
    const std::size_t end = cell.find('`', at + 1);
    if (end == std::string::npos) break;
    out.push_back(cell.substr(at + 1, end - at - 1));
    // Continue after the closing tick, or it would be taken as the opening one of the next name.
    at = end;
  }
  return out;
}

// Needs a non-empty line, whose first character, the leading bar, is dropped so that it makes no
// empty cell. getline yields nothing after the final bar, so "| `a` | b | c |" gives exactly three
// cells.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line.substr(1));
  for (std::string cell; std::getline(s, cell, '|');) out.push_back(cell);
  return out;
}

// Both tables are read in one pass and told apart by their cell count, so adding a column to
// either changes how its rows are taken. Rows not starting with a backticked name, such as
// headings and separators, are skipped. A README that can't be opened gives an empty table.
Table read_table() {
  Table table;
  std::ifstream in(ROOT / "src" / "README.md");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    const auto row = cells(line);
    if (row.size() == 3) table.layers.push_back({backticked(row[0]), backticked(row[2])});
    if (row.size() == 2) table.libraries.push_back({backticked(row[0]).at(0), backticked(row[1])});
  }
  return table;
}

// The folder of a path relative to src/ (or "tools/..." for the tools), with
// a trailing slash.
std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Whether a folder pattern ("exercises/<name>/") covers the folder.
bool covers(const std::string& pattern, const std::string& folder) {
  // For "exercises/<name>/" the hole is at 10, so the first 10 characters must agree and the rest
  // must be a single folder: "series/" has one slash and matches, "series/sub/" has two and does
  // not. The comparison fails for a shorter folder, which keeps the substr below within range.
  const std::size_t hole = pattern.find('<');
  if (hole == std::string::npos) return pattern == folder;
  if (folder.compare(0, hole, pattern, 0, hole) != 0) return false;
  const std::string rest = folder.substr(hole);
  return std::count(rest.begin(), rest.end(), '/') == 1;
}

bool glob_prefix(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*')
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == path;
}

// The first row that covers the folder wins. The result points into the table, which must outlive
// it.
const LayerRule* rule_for(const Table& table, const std::string& folder) {
  for (const auto& rule : table.layers)
    for (const auto& pattern : rule.folders)
      if (covers(pattern, folder)) return &rule;
  return nullptr;
}

struct Include {
  int line;
  bool angled;
  std::string name;
};

// Scans lines without preprocessing, so an include in an inactive #if branch is reported as well.
// Line numbers start at 1, as an editor shows them.
std::vector<Include> includes_of(const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
    const auto open = line.find_first_of("<\"", start + 8);
    if (open == std::string::npos) continue;
    const auto close = line.find(line[open] == '<' ? '>' : '"', open + 1);
    out.push_back({number, line[open] == '<', line.substr(open + 1, close - open - 1)});
  }
  return out;
}

// The problems of one file (its path relative to src/, or "tools/...").
std::vector<std::string> check_file(const Table& table, const fs::path& full,
                                    const std::string& path) {
  std::vector<std::string> problems;
  const std::string folder = folder_of(path);
  const LayerRule* rule = rule_for(table, folder);
  // A folder without a row is itself a problem, so a new folder needs its row before any file in
  // it can pass.
  if (!rule) return {path + ": no row of the layer table in src/README.md covers " + folder};
  for (const auto& inc : includes_of(full)) {
    const std::string where = path + ":" + std::to_string(inc.line) + ": #include ";
    // Angled names are held only against the library rows; one that matches no prefix, such as
    // <cstdio>, passes.
    if (inc.angled) {
      for (const auto& lib : table.libraries) {
        if (inc.name.rfind(lib.header_prefix, 0) != 0) continue;
        const bool ok = std::any_of(lib.files.begin(), lib.files.end(),
                                    [&](const std::string& p) { return glob_prefix(p, path); });
        if (!ok)
          problems.push_back(where + "<" + inc.name + ">: " + lib.header_prefix +
                             " may only be included by its files in the table");
      }
      continue;
    }
    std::string target;
    // A name with a slash is taken as a path from the root the table uses and is not looked up on
    // disk. A bare name is sought beside the file first, then in tools/common.
    if (inc.name.find('/') != std::string::npos) {
      target = folder_of(inc.name);
    } else if (fs::exists(full.parent_path() / inc.name)) {
      target = folder;
    } else if (fs::exists(ROOT / "tools" / "common" / inc.name)) {
      target = "tools/common/";
    } else {
      problems.push_back(where + "\"" + inc.name + "\": not found beside the file");
      continue;
    }
    // A folder may include itself without listing it. With "exercises/series/" this lets its own
    // headers through, while "exercises/matching/" still has to pass the allowed list.
    if (target == folder) continue;
    const bool ok = std::any_of(rule->allowed.begin(), rule->allowed.end(),
                                [&](const std::string& a) { return target.rfind(a, 0) == 0; });
    if (!ok)
      problems.push_back(where + "\"" + inc.name + "\": the row of " + rule->folders.front() +
                         " does not allow " + target);
  }
  return problems;
}

std::vector<std::string> check_tree(const Table& table) {
  std::vector<std::string> problems;
  for (const std::string top : {"src", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(ROOT / top)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::string path = fs::relative(entry.path(), ROOT).generic_string();
      // Removes "src/", so "src/graphics/screen.cpp" becomes "graphics/screen.cpp" as the table
      // writes it. Paths under tools keep their top folder.
      if (top == "src") path = path.substr(4);
      const auto found = check_file(table, entry.path(), path);
      problems.insert(problems.end(), found.begin(), found.end());
    }
  }
  return problems;
}

// Guards the tree check against passing for lack of rules: with no library rows, every angled
// include would be accepted. The "sub/" case pins that <name> stands for one folder level.
TEST(Layers, TheTableIsRead) {
  const Table table = read_table();
  ASSERT_GE(table.layers.size(), 8u);
  ASSERT_NE(rule_for(table, "platform/"), nullptr);
  ASSERT_NE(rule_for(table, "exercises/series/"), nullptr);
  EXPECT_EQ(rule_for(table, "exercises/series/sub/"), nullptr);
  ASSERT_FALSE(table.libraries.empty());
}

TEST(Layers, EveryIncludeIsAllowedByTheTable) {
  const auto problems = check_tree(read_table());
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << all;
}

// A scratch tree shows that the check finds what it is for.
class ForbiddenInclude : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each case a folder of its own: ctest runs them side by side.
    dir_ = fs::path(ALGO_TEST_TMP) / "layers" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The text is written to a scratch f.cpp, but judged as if it stood at path, which need not
  // exist. The rules come from the real README, so editing a row there can change these results.
  std::vector<std::string> check(const std::string& path, const std::string& text) {
    const fs::path file = dir_ / "f.cpp";
    std::ofstream(file) << text;
    return check_file(read_table(), file, path);
  }
  fs::path dir_;
};

TEST_F(ForbiddenInclude, IsNamedWithItsFileLineAndRule) {
  const auto problems =
      check("platform/machine.cpp", "#include <cstdio>\n\n#include \"graphics/screen.h\"\n");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0],
            "platform/machine.cpp:3: #include \"graphics/screen.h\": the row of platform/ does "
            "not allow graphics/");
}

TEST_F(ForbiddenInclude, Cases) {
  struct Case {
    const char* path;
    const char* include;
    bool allowed;
  };
  // Quoted names here all contain a slash, so the verdict depends on the table alone and not on
  // which files exist. Several cases come in pairs, such as <SDL.h>, which is allowed in
  // platform/window/ but not in platform/machine.cpp.
  const Case cases[] = {
      {"graphics/image.cpp", "#include \"platform/platform.h\"", true},
      {"graphics/image.cpp", "#include \"services/background.h\"", false},
      {"exercises/series/a.cpp", "#include \"exercises/series/b.h\"", true},
      {"exercises/series/a.cpp", "#include \"exercises/matching/b.h\"", false},
      {"exercises/series/a.cpp", "#include \"platform/platform.h\"", false},
      {"shell/main_menu.cpp", "#include \"exercises/series/b.h\"", true},
      {"shell/main_menu.cpp", "#include \"start/start.h\"", false},
      {"start/main.cpp", "#include \"shell/main_menu.h\"", true},
      {"graphics/screen.cpp", "#include \"trace/trace.h\"", true},
      {"graphics/screen.cpp", "#include \"replay/key_script.h\"", false},
      {"trace/trace.cpp", "#include \"platform/platform.h\"", false},
      {"replay/scripted_run.cpp", "#include \"start/command_line.h\"", false},
      {"replay/png.cpp", "#include <zlib.h>", true},
      {"replay/scripted_run.cpp", "#include <zlib.h>", false},
      {"text/cp866.cpp", "#include \"platform/platform.h\"", false},
      {"platform/window/window.cpp", "#include <SDL.h>", true},
      {"platform/machine.cpp", "#include <SDL.h>", false},
      {"trace/trace.cpp", "#include \"platform/system/system.h\"", true},
      {"platform/system/system.h", "#include \"platform/machine.h\"", false},
      {"platform/win32/system.cpp", "#include <windows.h>", true},
      {"platform/file.cpp", "#include <windows.h>", false},
      {"tools/fontc/main.cpp", "#include \"graphics/font.h\"", false},
      {"tools/specimen/specimen.cpp", "#include \"support/testing.h\"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(check(c.path, std::string(c.include) + "\n").empty(), c.allowed)
        << c.path << ": " << c.include;
}

}  // namespace
