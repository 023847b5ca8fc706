// Where the program finds algo.res: the current folder first, then its own
// folder, then the data folder of an installed tree, wherever the tree lies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_algo.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AlgoRun;
using testing_support::place_program;
using testing_support::read_shot;
using testing_support::run_algo;
using testing_support::RunOptions;

// A tree of its own for each case, away from the build's algo.res.
fs::path fresh_tree(const std::string& name) {
  const fs::path tree = fs::path(SHELL_TEST_TMP) / "trees" / name;
  // An algo.res left by an earlier run could be found where a case expects none, so the tree
  // starts empty.
  fs::remove_all(tree);
  fs::create_directories(tree);
  return tree;
}

void copy_res(const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(ALGO_RES, to, fs::copy_options::overwrite_existing);
}

// The build's pictures with the menu picture (number 5) painted in one colour.
fs::path teachers_res(std::uint8_t colour) {
  const fs::path path = fs::path(SHELL_TEST_TMP) / "teachers.res";
  fs::create_directories(path.parent_path());
  std::ifstream in(ALGO_RES, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each picture takes 64000 bytes, one per pixel, so picture 5 covers bytes 320000 up to 384000.
  // The fill makes the menu's corner pixel equal to the given colour.
  std::fill(data.begin() + 5 * 64000, data.begin() + 6 * 64000, static_cast<char>(colour));
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// The top-left pixel of the menu shot, or -1 without one.
int menu_corner(const AlgoRun& run) {
  std::vector<unsigned char> pixels, palette;
  if (!read_shot(run.shots / "menu.png", pixels, palette)) return -1;
  return pixels[0];
}

TEST(DataSearch, TheFileIsFoundBesideTheProgramOrInTheInstalledDataFolder) {
  struct Case {
    const char* name;
    const char* program;  // inside the tree
    const char* res;      // inside the tree
  } const cases[] = {
      {"beside", "algo", "algo.res"},
      {"installed", "bin/algo", "share/algo/algo.res"},
      {"installed-moved", "deep/er/bin/algo", "deep/er/share/algo/algo.res"},
  };
  for (const auto& c : cases) {
    const fs::path tree = fresh_tree(c.name);
    ASSERT_TRUE(place_program(tree / c.program)) << c.name;
    copy_res(tree / c.res);
    RunOptions options;
    // With "-" run_algo puts no algo.res into the run folder. That folder is the program's current
    // one, is searched first and would hide the place under test.
    options.res_file = "-";
    options.program = tree / c.program;
    const AlgoRun run = run_algo("shot menu Esc", options);
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.events("screen").size(), 1u) << c.name;
    // The reference is a default run, which has algo.res in its current folder.
    EXPECT_EQ(menu_corner(run), menu_corner(run_algo("shot menu Esc"))) << c.name;
  }
}

TEST(DataSearch, APictureFileInTheCurrentFolderWinsOverTheInstalledOne) {
  const fs::path tree = fresh_tree("teacher");
  ASSERT_TRUE(place_program(tree / "bin/algo"));
  copy_res(tree / "share/algo/algo.res");
  // A second ordinary copy lies beside the program, so the current folder has to win over both
  // later places.
  copy_res(tree / "bin/algo.res");
  RunOptions options;
  // Only this file has colour 9 painted over the menu picture, so a corner of 9 shows which file
  // was read.
  options.res_file = teachers_res(9).string();
  options.program = tree / "bin/algo";
  const AlgoRun run = run_algo("shot menu Esc", options);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(menu_corner(run), 9);
}

TEST(DataSearch, WithoutTheFileAnywhereTheMessageNamesTheSearchedFolders) {
  const fs::path tree = fresh_tree("nowhere");
  ASSERT_TRUE(place_program(tree / "bin/algo"));
  RunOptions options;
  options.res_file = "-";
  options.program = tree / "bin/algo";
  const AlgoRun run = run_algo("Esc", options);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "Не найден файл algo.res\n");
  // The folders are listed in search order: current, the program's own, then share/algo next to
  // bin. The last is joined onto the canonical tree because it was never created, and
  // fs::canonical throws on a path that does not exist.
  const std::string folders = fs::canonical(run.dir).string() + ", " +
                              fs::canonical(tree / "bin").string() + ", " +
                              fs::canonical(tree).string() + "/share/algo";
  EXPECT_EQ(run.err, "algo: algo.res was looked for in " + folders + "\n");
}

TEST(DataSearch, AFolderInPlaceOfTheFileStopsTheSearchThere) {
  const fs::path tree = fresh_tree("folder");
  ASSERT_TRUE(place_program(tree / "algo"));
  copy_res(tree / "algo.res");
  fs::create_directories(tree / "work/algo.res");
  RunOptions options;
  // Given a folder, run_algo makes an empty folder named algo.res in the run folder. The good file
  // beside the program must then stay unused: the code is 5 instead of 2, and the message names
  // the current folder alone.
  options.res_file = (tree / "work/algo.res").string();
  options.program = tree / "algo";
  const AlgoRun run = run_algo("Esc", options);
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_EQ(run.out, "Не найден файл algo.res\n");
  EXPECT_EQ(run.err, "algo: algo.res was looked for in " + fs::canonical(run.dir).string() + "\n");
}

}  // namespace
