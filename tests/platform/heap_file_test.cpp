/*
 * Tests the heap's byte budget and the error codes and short reads of ReadFile. The heap tests set
 * a limit, then follow what is left through requests, refusals and releases. The file tests work
 * on a small folder tree that is built anew before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "platform/heap.h"

namespace platform {
namespace {

class HeapBudget : public ::testing::Test {
 protected:
  // Limits are set relative to what is already in use, so blocks held before the test don't upset
  // the numbers.
  void SetUp() override { base_ = heap_in_use(); }
  // The limit outlives a test, so the default must come back for whatever runs next in this
  // process.
  void TearDown() override { set_heap_limit(DEFAULT_HEAP_BYTES); }
  std::size_t base_ = 0;
};

TEST_F(HeapBudget, BlocksComeOutOfTheBudgetAndGoBack) {
  set_heap_limit(base_ + 1000);
  EXPECT_EQ(heap_max_avail(), 1000u);
  void* a = heap_get(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(heap_max_avail(), 400u);
  EXPECT_EQ(heap_in_use(), base_ + 600);
  // One byte more than the 400 left.
  EXPECT_EQ(heap_get(401), nullptr);
  EXPECT_EQ(heap_max_avail(), 400u) << "a refused request takes nothing";
  void* b = heap_get(400);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(heap_max_avail(), 0u);
  static_cast<char*>(b)[399] = 1;  // the whole block is usable
  heap_release(a, 600);
  heap_release(b, 400);
  EXPECT_EQ(heap_max_avail(), 1000u);
}

TEST_F(HeapBudget, ALimitBelowWhatIsInUseLeavesNothing) {
  set_heap_limit(base_ + 100);
  void* a = heap_get(100);
  ASSERT_NE(a, nullptr);
  set_heap_limit(base_ + 50);
  // 100 bytes are in use under a limit of 50: the rest reads as 0, not as a wrapped unsigned
  // difference.
  EXPECT_EQ(heap_max_avail(), 0u);
  EXPECT_EQ(heap_get(1), nullptr);
  heap_release(a, 100);
  EXPECT_EQ(heap_max_avail(), 50u);
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of each test's own: ctest runs them side by side.
    dir_ =
        std::filesystem::path(PLATFORM_TEST_TMP) /
        ("files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "ten.bin", std::ios::binary) << "0123456789";
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(Files, OpenErrorsHaveTheOldCodes) {
  ReadFile f;
  EXPECT_EQ(f.open(path("missing.bin")), FILE_NOT_FOUND);
  EXPECT_EQ(f.open(path("no-folder/algo.res")), FILE_PATH_NOT_FOUND);
  // Here a regular file stands where the path needs a folder.
  EXPECT_EQ(f.open(path("ten.bin/algo.res")), FILE_PATH_NOT_FOUND);
  EXPECT_EQ(f.open(path("folder")), FILE_ACCESS_DENIED);
  EXPECT_EQ(f.open("/dev/null"), FILE_ACCESS_DENIED) << "not a regular file";
  std::uint8_t b[4];
  // Starts nonzero so that the 0 below proves the failed read set it.
  std::size_t got = 9;
  EXPECT_EQ(f.read(b, got), FILE_INVALID_HANDLE);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.seek(0), FILE_INVALID_HANDLE);
}

TEST_F(Files, AShortReadReportsWhatArrived) {
  ReadFile f;
  ASSERT_EQ(f.open(path("ten.bin")), FILE_OK);
  // Six of the ten bytes are skipped, so a request for 8 gets 4 and still returns FILE_OK.
  ASSERT_EQ(f.seek(6), FILE_OK);
  std::uint8_t buf[8] = {};
  std::size_t got = 0;
  EXPECT_EQ(f.read(buf, got), FILE_OK);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(buf, buf + got), "6789");
  ASSERT_EQ(f.seek(64000), FILE_OK) << "positioning past the end is no error";
  EXPECT_EQ(f.read(buf, got), FILE_OK);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(f.seek(0), FILE_OK);
  // The span's length is the number of bytes asked for.
  EXPECT_EQ(f.read(std::span(buf, 3), got), FILE_OK);
  EXPECT_EQ(std::string(buf, buf + got), "012");
}

}  // namespace
}  // namespace platform
