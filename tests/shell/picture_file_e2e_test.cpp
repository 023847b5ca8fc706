// Every way algo.res can be unfit, run headless end to end: the exit code and
// message of each, and no wait on a FIFO or a device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/run_algo.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AlgoRun;
using testing_support::run_algo;

fs::path make_res(const std::string& name, std::size_t bytes) {
  const fs::path path = fs::path(ALGO_TEST_TMP) / "picture-files" / name;
  fs::create_directories(path.parent_path());
  std::ifstream in(ALGO_RES, std::ios::binary);
  std::string data(bytes, '\0');
  in.read(data.data(), static_cast<std::streamsize>(bytes));
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// Every way algo.res can be unfit: its code and message, nothing drawn, and no
// wait on a FIFO or a device.
TEST(PictureFile, AnUnfitPictureFileStopsTheStartWithItsMessageAndCode) {
  constexpr const char* NOT_FOUND = "Не найден файл algo.res\n";
  constexpr const char* READ_ERROR = "Ошибка при чтении файла algo.res\n";
  constexpr std::size_t PICTURE = 64000, WHOLE = 6 * PICTURE;
  using Prepare = std::function<void(const fs::path&)>;
  const auto link_to = [](const char* target) -> Prepare {
    return [target](const fs::path& dir) { fs::create_symlink(target, dir / "algo.res"); };
  };
  struct Case {
    std::string what;
    Prepare prepare;
    int code;
    const char* message;  // nullptr: the menu comes up
  };
  std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, 2, NOT_FOUND},
      {"a folder", [](const fs::path& d) { fs::create_directory(d / "algo.res"); }, 5, NOT_FOUND},
      {"a FIFO", [](const fs::path& d) { mkfifo((d / "algo.res").c_str(), 0600); }, 5, NOT_FOUND},
      {"a device", link_to("/dev/zero"), 5, NOT_FOUND},
      {"a dangling link", link_to("no-such-file"), 2, NOT_FOUND},
  };
  // Cut at every picture boundary and one byte either side: the menu's
  // picture is the last one, so only the whole file starts.
  for (std::size_t k = 0; k <= 6; ++k)
    for (const int delta : {-1, 0, 1}) {
      if (k == 0 && delta < 0) continue;
      const std::size_t bytes = k * PICTURE + delta;
      const fs::path res = make_res("cut-" + std::to_string(bytes) + ".res", bytes);
      cases.push_back({std::to_string(bytes) + " bytes",
                       [res](const fs::path& d) { fs::copy_file(res, d / "algo.res"); },
                       bytes < WHOLE ? 100 : 0, bytes < WHOLE ? READ_ERROR : nullptr});
    }
  // A file whose reading fails: the process's own memory, unmapped where the
  // picture would be.
  if (std::ifstream("/proc/self/mem"))
    cases.push_back({"a read error", link_to("/proc/self/mem"), 30, READ_ERROR});
  else
    std::cout << "[ SKIPPED  ] a read error: /proc/self/mem cannot be opened\n";
  // Permissions do not stop root.
  if (geteuid() != 0)
    cases.push_back({"unreadable",
                     [](const fs::path& d) {
                       fs::copy_file(ALGO_RES, d / "algo.res");
                       fs::permissions(d / "algo.res", fs::perms::none);
                     },
                     5, NOT_FOUND});
  else
    std::cout << "[ SKIPPED  ] unreadable: root reads every file\n";

  for (const Case& c : cases) {
    testing_support::RunOptions options;
    options.res_file = "-";
    options.prepare = c.prepare;
    const AlgoRun run = run_algo("Esc", options);
    EXPECT_EQ(run.exit_code, c.code) << c.what;
    EXPECT_EQ(run.out, c.message ? c.message : "") << c.what;
    EXPECT_EQ(run.events("screen").empty(), c.message != nullptr) << c.what;
    EXPECT_EQ(run.events("text").empty(), c.message != nullptr) << c.what;
  }
}

}  // namespace
