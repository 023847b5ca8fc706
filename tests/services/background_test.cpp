#include "services/background.h"

#include <filesystem>
#include <fstream>

#include "assets/palette.h"
#include "machine.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own holding the algo.res it needs.
class Background : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(SERVICES_TEST_TMP) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Saved before the move, since TearDown needs it to bring the process back for later tests.
    old_ = fs::current_path();
    fs::current_path(dir_);
    fresh_machine();
  }
  void TearDown() override { fs::current_path(old_); }

  // Picture n is filled with the byte n + 1, except its first byte holds n + 100.
  static void write_pictures(std::size_t bytes) {
    std::ofstream out("algo.res", std::ios::binary);
    // Byte 64000 starts picture 1 and holds 101; byte 64001 holds 2.
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::size_t n = i / 64000;
      out.put(static_cast<char>(i % 64000 == 0 ? n + 100 : n + 1));
    }
  }

  fs::path dir_, old_;
};

TEST_F(Background, EveryPictureLoadsWithTheFixedPalette) {
  write_pictures(assets::SCREEN_COUNT * 64000);
  for (int id = 0; id < assets::SCREEN_COUNT; ++id) {
    // Spoiled on each pass, so a palette left by the previous load cannot satisfy the check.
    gfx::Palette scrambled;
    scrambled.fill(7);
    gfx::set_palette(scrambled);
    services::load_screen(static_cast<services::ScreenId>(id));
    EXPECT_EQ(gfx::screen_base()[0], id + 100);
    EXPECT_EQ(gfx::screen_base()[63999], id + 1);
    for (std::size_t i = 0; i < 765; ++i)
      ASSERT_EQ(platform::dac()[i], assets::FIXED_PALETTE[i]) << i;
  }
  EXPECT_EQ(trace_of("screen").back(), R"({"ev":"screen","id":5})");
}

struct Failure {
  const char* what;
  std::size_t file_bytes;  // 0: no file; 1: a directory in its place
  int id;                  // any byte: ids past the last picture are not refused before the read
  int code;
  const char* message;
};

TEST_F(Background, FailuresRestoreTextModePrintTheirLineAndEndWithTheErrorCode) {
  // Picture 6 would start at byte 384000, exactly the file's end; picture 5 starts at 320000 and
  // finds only 100 bytes.
  const Failure cases[] = {
      {"missing", 0, 5, 2, "Не найден файл algo.res"},
      {"a directory", 1, 5, 5, "Не найден файл algo.res"},
      {"picture 6 of six", 6 * 64000, 6, 100, "Ошибка при чтении файла algo.res"},
      {"cut inside picture 5", 5 * 64000 + 100, 5, 100, "Ошибка при чтении файла algo.res"},
  };
  for (const auto& c : cases) {
    // Clears the previous case's file or directory alike.
    fs::remove_all("algo.res");
    if (c.file_bytes == 1)
      fs::create_directory("algo.res");
    else if (c.file_bytes > 0)
      write_pictures(c.file_bytes);
    fresh_machine();
    EXPECT_EQ(exit_code_of([&] { services::load_screen(static_cast<services::ScreenId>(c.id)); }),
              c.code)
        << c.what;
    EXPECT_TRUE(tk::text_screen_shown()) << c.what;
    ASSERT_EQ(tk::text_lines().size(), 1u) << c.what;
    EXPECT_EQ(tk::text_lines()[0], c.message) << c.what;
    EXPECT_TRUE(trace_of("screen").empty()) << c.what;
  }
}

TEST_F(Background, PicturesBeforeACutStillLoad) {
  write_pictures(5 * 64000 + 100);
  // The expected 104 marks picture 4, whose bytes end at 320000, just before the partial picture.
  services::load_screen(services::ScreenId::FLOWCHART_READ);
  EXPECT_EQ(gfx::screen_base()[0], 104);
}

}  // namespace
