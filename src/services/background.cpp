#include "services/background.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/palette.h"
#include "graphics/screen.h"
#include "platform/file.h"
#include "platform/platform.h"
#include "services/results.h"
#include "text/cp866.h"
#include "trace/trace.h"

namespace services {

namespace {

constexpr std::uint32_t PICTURE_BYTES = 64000;

[[noreturn]] void fail(std::string_view message, int code) {
  gfx::leave_graphics_mode();
  platform::write_text_line(message);
  platform::end_process(code);
}

std::string current_folder() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

// Names the searched folders, so that whoever installed the program can see
// where the file was expected.
void tell_searched(const std::vector<std::string>& folders, std::size_t tried) {
  std::string line = "algo: " + std::string(PICTURE_FILE) + " was looked for in";
  for (std::size_t i = 0; i < tried; ++i)
    line += (i == 0 ? " " : ", ") + (folders[i].empty() ? current_folder() : folders[i]);
  platform::write_error_line(line);
}

}  // namespace

void load_screen(ScreenId screen_id) {
  static const gfx::Palette BLACK{};
  gfx::set_palette(BLACK);
  // The file is not closed on the failure paths: the process ends there.
  platform::ReadFile file;
  const std::vector<std::string> folders = platform::data_folders();
  std::size_t tried = 0;
  if (const int rc = file.open_in(folders, PICTURE_FILE, tried); rc != platform::FILE_OK) {
    tell_searched(folders, tried);
    fail("Не найден файл algo.res"_cp866, rc);
  }
  if (const int rc = file.seek(static_cast<std::uint32_t>(screen_id) * PICTURE_BYTES);
      rc != platform::FILE_OK)
    fail("Испорчен файл algo.res"_cp866, rc);
  std::size_t got = 0;
  const int rc = file.read(std::span<std::uint8_t>(gfx::screen_base(), PICTURE_BYTES), got);
  if (rc != platform::FILE_OK || got < PICTURE_BYTES)
    fail("Ошибка при чтении файла algo.res"_cp866, rc != platform::FILE_OK ? rc : READ_SHORT);
  file.close();
  gfx::set_palette(assets::FIXED_PALETTE);
  if (trace::tracing()) trace::JsonLine("screen").num("id", static_cast<int>(screen_id)).emit();
  if (screen_id != ScreenId::MENU) exercise_screen_shown();
}

}  // namespace services
