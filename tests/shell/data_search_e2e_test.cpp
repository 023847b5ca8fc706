// Where the program finds algo.res: the current folder first, then its own
// folder, then the data folder of an installed tree, wherever the tree lies.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
  const std::string folders = fs::canonical(run.dir).string() + " (not there), " +
                              fs::canonical(tree / "bin").string() + " (not there), " +
                              fs::canonical(tree).string() + "/share/algo (no such folder)";
  EXPECT_EQ(run.err, "algo: algo.res was looked for in " + folders + "\n");
}

// What can stand in place of algo.res in the current folder.
struct Unusable {
  const char* name;
  void (*make)(const fs::path& res);
  const char* problem;
};
const Unusable UNUSABLE[] = {
    {"folder", [](const fs::path& res) { fs::create_directory(res); }, "a folder, not a file"},
    {"fifo", [](const fs::path& res) { ASSERT_EQ(mkfifo(res.c_str(), 0644), 0); },
     "a FIFO, not a file"},
    {"dangling-link", [](const fs::path& res) { fs::create_symlink("gone.res", res); },
     "not there"},
};

TEST(DataSearch, SomethingUnusableInTheCurrentFolderIsPassedByForTheInstalledFile) {
  for (const Unusable& u : UNUSABLE) {
    const fs::path tree = fresh_tree(std::string("passed-") + u.name);
    ASSERT_TRUE(place_program(tree / "bin/algo"));
    copy_res(tree / "share/algo/algo.res");
    RunOptions options;
    options.res_file = "-";
    options.program = tree / "bin/algo";
    options.prepare = [&](const fs::path& dir) { u.make(dir / "algo.res"); };
    const AlgoRun run = run_algo("shot menu Esc", options);
    EXPECT_EQ(run.exit_code, 0) << u.name << ": " << run.err;
    EXPECT_EQ(menu_corner(run), menu_corner(run_algo("shot menu Esc"))) << u.name;
    const std::string passed = fs::canonical(run.dir).string() + " (" + u.problem + ")";
    // Only what was unusable is worth a word; a missing file is no news.
    const std::string line = "algo: algo.res taken from " + fs::canonical(tree).string() +
                             "/share/algo; passed by " + passed + ", " +
                             fs::canonical(tree / "bin").string() + " (not there)\n";
    EXPECT_EQ(run.err, std::string(u.problem) == "not there" ? "" : line) << u.name;
  }
}

TEST(DataSearch, NothingUsableAnywhereEndsWithTheCodeOfWhatStoodInTheWay) {
  for (const Unusable& u : UNUSABLE) {
    const fs::path tree = fresh_tree(std::string("nothing-") + u.name);
    ASSERT_TRUE(place_program(tree / "bin/algo"));
    RunOptions options;
    options.res_file = "-";
    options.program = tree / "bin/algo";
    options.prepare = [&](const fs::path& dir) { u.make(dir / "algo.res"); };
    const AlgoRun run = run_algo("Esc", options);
    const bool missing = std::string(u.problem) == "not there";
    EXPECT_EQ(run.exit_code, missing ? 2 : 5) << u.name;
    EXPECT_EQ(run.out, "Не найден файл algo.res\n") << u.name;
    EXPECT_EQ(run.err, "algo: algo.res was looked for in " + fs::canonical(run.dir).string() +
                           " (" + u.problem + "), " + fs::canonical(tree / "bin").string() +
                           " (not there), " + fs::canonical(tree).string() +
                           "/share/algo (no such folder)\n")
        << u.name;
  }
}

// A fresh tree for the runs that drop root's rights, in the system's folder
// for temporary files, which every account may enter: the checkout (and so
// the build's own test folder) may lie under a folder only its owner may
// enter (a 0700 home, a mkdtemp folder). Empty when none can be made.
fs::path reachable_tree(const std::string& name) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / ("algo-" + name + "-XXXXXX")).string();
  if (ec || ::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.c_str(), 0755) != 0) return {};
  return pattern;
}

// The built program at path, its folders made: a hard link where the tree
// shares the build's filesystem, else a copy.
bool place_program_at(int folder, const char* path) {
  if (linkat(AT_FDCWD, ALGO_BINARY, folder, path, 0) == 0) return true;
  const int out = openat(folder, path, O_WRONLY | O_CREAT | O_TRUNC, 0755);
  if (out < 0) return false;
  std::ifstream in(ALGO_BINARY, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), {});
  const bool written = write(out, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  return close(out) == 0 && written;
}

// A run of the program at program (a path relative to cwd, or absolute) from
// cwd with a key script, as an ordinary user: root runs it as nobody, since
// permissions do not hold it back.
struct PlainRun {
  int exit_code = -1;
  std::string out, err;
};
PlainRun run_unprivileged(const fs::path& cwd, const std::string& program, const fs::path& keys,
                          const fs::path& outputs) {
  const std::string out = (outputs / "stdout.txt").string(),
                    err = (outputs / "stderr.txt").string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(o, 1);
    dup2(e, 2);
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(126);
    execl(program.c_str(), program.c_str(), "--headless", "--keys", keys.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  PlainRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream o(out), e(err);
  run.out.assign(std::istreambuf_iterator<char>(o), {});
  run.err.assign(std::istreambuf_iterator<char>(e), {});
  return run;
}

TEST(DataSearch, AnUnreadableFileOrAFolderThatMayNotBeSearchedIsPassedBy) {
  struct Case {
    const char* name;
    bool unreadable_file;  // else the current folder may not be searched
  } const cases[] = {{"unreadable", true}, {"unsearchable", false}};
  for (const Case& c : cases) {
    const fs::path tree = reachable_tree(c.name);
    ASSERT_FALSE(tree.empty());
    ASSERT_TRUE(place_program(tree / "bin/algo"));
    copy_res(tree / "share/algo/algo.res");
    std::ofstream(tree / "esc.keys") << "Esc\n";
    const fs::path cwd = tree / "work";
    fs::create_directories(cwd);
    copy_res(cwd / "algo.res");
    fs::permissions(tree, fs::perms::all, fs::perm_options::add);  // the outputs
    if (c.unreadable_file)
      fs::permissions(cwd / "algo.res", fs::perms::none);
    else
      fs::permissions(cwd, getuid() == 0 ? fs::perms::owner_all : fs::perms::owner_write);
    const PlainRun run =
        run_unprivileged(cwd, (tree / "bin/algo").string(), tree / "esc.keys", tree);
    fs::permissions(cwd, fs::perms::owner_all);
    fs::permissions(cwd / "algo.res", fs::perms::owner_read | fs::perms::owner_write);
    if (run.exit_code == 126 || run.exit_code == 127)
      GTEST_SKIP() << "an unprivileged user cannot run the program in " << tree;
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, "algo: algo.res taken from " + fs::canonical(tree).string() +
                           "/share/algo; passed by " + fs::canonical(cwd).string() +
                           " (Permission denied), " + fs::canonical(tree / "bin").string() +
                           " (not there)\n")
        << c.name;
    fs::remove_all(tree);
  }
}

// Folders nested below base deeper than a path may be long (4096 bytes),
// made through directory descriptors; returns the descriptor of the deepest.
int deep_folder(const fs::path& base, int levels) {
  int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
  const std::string name(200, 'd');
  for (int i = 0; i < levels && fd >= 0; ++i) {
    mkdirat(fd, name.c_str(), 0755);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  return fd;
}

TEST(DataSearch, AProgramBeneathAVeryLongPathFindsItsInstalledData) {
  const fs::path tree = reachable_tree("long");
  ASSERT_FALSE(tree.empty());
  // Two links of 12 levels each lead there, so that the path the program is
  // started by stays short.
  const int middle = deep_folder(tree, 12);
  ASSERT_GE(middle, 0);
  const int deep = deep_folder(fs::path("/proc/self/fd") / std::to_string(middle), 12);
  ASSERT_GE(deep, 0);
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += std::string(i ? "/" : "") + std::string(200, 'd');
  ASSERT_EQ(symlinkat(twelve.c_str(), middle, "on"), 0);
  fs::create_symlink(twelve, tree / "to");
  ASSERT_EQ(mkdirat(deep, "bin", 0755), 0);
  ASSERT_TRUE(place_program_at(deep, "bin/algo")) << std::strerror(errno);
  ASSERT_EQ(mkdirat(deep, "share", 0755), 0);
  ASSERT_EQ(mkdirat(deep, "share/algo", 0755), 0);
  {
    const int res = openat(deep, "share/algo/algo.res", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(res, 0);
    std::ifstream in(ALGO_RES, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(write(res, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(res);
  }
  close(deep);
  close(middle);
  std::ofstream(tree / "esc.keys") << "Esc\n";
  const PlainRun run = run_unprivileged(tree, "to/on/bin/algo", tree / "esc.keys", tree);
  // rm takes trees of any depth; std::filesystem does not.
  EXPECT_EQ(std::system(("rm -rf '" + tree.string() + "'").c_str()), 0);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
