/*
 * Puts a full-screen picture on the display and draws heading lines over it. The picture is read
 * straight into screen memory while the palette is black, and the fixed palette then reveals it
 * whole. Failures do not return to the caller: they leave graphics mode, print a message and end
 * the process. The search steps collected while opening the file supply the details for the error
 * stream.
 */
#include "services/background.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/palette.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "platform/file.h"
#include "platform/platform.h"
#include "services/main_font.h"
#include "text/cp866.h"
#include "trace/trace.h"

namespace services {

namespace {

constexpr std::uint32_t PICTURE_BYTES = 64000;

// Graphics mode is left first, so that the message is written in text mode.
[[noreturn]] void fail(std::string_view message, int code) {
  gfx::leave_graphics_mode();
  platform::write_text_line(message);
  platform::end_process(code);
}

// An empty folder in a search step stands for the current one. The error_code overload keeps a
// failed query from throwing while another error is being reported; "." is shown instead.
std::string current_folder() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

// Names the searched folders and what was wrong in each, so that whoever
// installed the program can see where the file was expected.
std::string searched(const std::vector<platform::SearchStep>& steps, bool taken) {
  std::string line;
  for (const platform::SearchStep& step : steps) {
    // With taken set, the list stops before the folder that supplied the file, leaving those tried
    // ahead of it.
    if (taken && step.code == platform::FILE_OK) break;
    line += (line.empty() ? "" : ", ") + (step.folder.empty() ? current_folder() : step.folder) +
            " (" + step.problem + ")";
  }
  return line;
}

// A file the search passed by is named once, with the one taken instead.
void tell_passed_by(const std::vector<platform::SearchStep>& steps) {
  static bool told = false;
  const bool passed = std::any_of(steps.begin(), steps.end(), [](const platform::SearchStep& s) {
    // A folder that merely lacks the file is normal and not reported; any other error there means
    // a file may have been skipped.
    return s.code != platform::FILE_OK && s.code != platform::FILE_NOT_FOUND &&
           s.code != platform::FILE_PATH_NOT_FOUND;
  });
  if (told || !passed) return;
  told = true;
  // The last step is the folder the file was taken from, so this may run only after a successful
  // open. The list cannot be empty here, as passed was true.
  const std::string& folder = steps.back().folder;
  platform::write_error_line("algo: " + std::string(PICTURE_FILE) + " taken from " +
                             (folder.empty() ? current_folder() : folder) + "; passed by " +
                             searched(steps, true));
}

}  // namespace

void load_screen(ScreenId screen_id) {
  static const gfx::Palette BLACK{};
  gfx::set_palette(BLACK);
  // The file is not closed on the failure paths: the process ends there.
  platform::ReadFile file;
  std::vector<platform::SearchStep> steps;
  if (const int rc = file.open_in(platform::data_folders(), PICTURE_FILE, steps);
      rc != platform::FILE_OK) {
    // Written before fail, which does not return; the folders go to the error stream and the short
    // message to the screen.
    platform::write_error_line("algo: " + std::string(PICTURE_FILE) + " was looked for in " +
                               searched(steps, false));
    fail("Не найден файл algo.res"_cp866, rc);
  }
  tell_passed_by(steps);
  // Pictures lie back to back, so the id is an index: id 2 starts at byte 128000.
  if (const int rc = file.seek(static_cast<std::uint32_t>(screen_id) * PICTURE_BYTES);
      rc != platform::FILE_OK)
    fail("Испорчен файл algo.res"_cp866, rc);
  std::size_t got = 0;
  const int rc = file.read(std::span<std::uint8_t>(gfx::screen_base(), PICTURE_BYTES), got);
  // A read can succeed and still come up short at the end of the file; an I/O error keeps its own
  // code, and a short read gives READ_SHORT.
  if (rc != platform::FILE_OK || got < PICTURE_BYTES)
    fail("Ошибка при чтении файла algo.res"_cp866, rc != platform::FILE_OK ? rc : READ_SHORT);
  file.close();
  gfx::set_palette(assets::FIXED_PALETTE);
  if (trace::tracing()) trace::JsonLine("screen").num("id", static_cast<int>(screen_id)).emit();
}

void draw_heading(std::uint16_t color, std::uint8_t vertical_align,
                  std::initializer_list<HeadingLine> heading) {
  // Style, alignment and colour are not restored afterwards, so later text must set its own.
  gfx::set_text_style(main_font, 0, 4);
  gfx::set_text_align(1, vertical_align);
  gfx::set_color(color);
  for (const HeadingLine& line : heading)
    gfx::draw_text_at(gfx::SCREEN_WIDTH / 2, line.y, line.cp866);
}

}  // namespace services
