/*
 * Moves pictures between PNG files and byte vectors through libpng. The public functions check or
 * size the buffers and open the file; decode and encode then do the libpng work on the open
 * stream. Failures, including libpng's own errors, come back as false.
 */
#include "support/png_files.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>

namespace testing_support {
namespace {

constexpr std::size_t PIXELS = static_cast<std::size_t>(SHOT_WIDTH) * SHOT_HEIGHT;

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports its errors with longjmp, so everything that must outlive an
// error (buffers, row pointers) is made before the setjmp in the callers.
void quiet(png_structp, png_const_charp) {}

// The caller provides 64000 bytes for pixels and 768 for palette. After a false return they may be
// partly filled.
bool decode(std::FILE* f, unsigned char* pixels, unsigned char* palette) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::array<png_bytep, SHOT_HEIGHT> rows{};
  for (int y = 0; y < SHOT_HEIGHT; ++y) rows[static_cast<std::size_t>(y)] = pixels + y * SHOT_WIDTH;
  // A libpng error jumps back here with a nonzero value, so this branch serves both a failed
  // allocation and every later error. The null test comes first, and the destroy call accepts a
  // null info.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Checked before any pixel is read: the row pointers are 320 bytes apart, and a wider picture
  // would run past the buffer.
  if (png_get_image_width(png, info) != SHOT_WIDTH ||
      png_get_image_height(png, info) != SHOT_HEIGHT ||
      png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_colorp colours = nullptr;
  int count = 0;
  // Without a palette chunk the count is zero, and the caller's bytes stay as they were.
  if (png_get_PLTE(png, info, &colours, &count) != PNG_INFO_PLTE) count = 0;
  for (int i = 0; i < count && i < 256; ++i) {
    palette[3 * i] = colours[i].red;
    palette[3 * i + 1] = colours[i].green;
    palette[3 * i + 2] = colours[i].blue;
  }
  png_set_packing(png);  // fewer bits per pixel become one byte each
  // Must follow png_set_packing, so that the rows are delivered in the unpacked layout.
  png_read_update_info(png, info);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool encode(std::FILE* f, int width, int height, int colour_type, png_bytepp rows,
            const unsigned char* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::array<png_color, 256> colours{};
  // A null palette means an RGB picture: the table stays unused and no palette chunk is written.
  if (palette != nullptr)
    for (std::size_t i = 0; i < 256; ++i)
      colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette != nullptr) png_set_PLTE(png, info, colours.data(), 256);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool read_shot_png(const std::filesystem::path& png, Shot& shot) {
  // Clearing first keeps an earlier picture from showing through when the read fails.
  shot.pixels.assign(PIXELS, 0);
  shot.palette.assign(768, 0);
  const File f(std::fopen(png.c_str(), "rb"));
  return f != nullptr && decode(f.get(), shot.pixels.data(), shot.palette.data());
}

bool write_shot_png(const std::filesystem::path& png, const Shot& shot) {
  // Tested before fopen, because opening with "wb" would already have emptied an existing file.
  if (shot.pixels.size() != PIXELS || shot.palette.size() != 768) return false;
  // libpng takes pointers to non-const rows, so it works on a copy of the const shot.
  std::vector<unsigned char> pixels = shot.pixels;
  std::vector<png_bytep> rows;
  for (int y = 0; y < SHOT_HEIGHT; ++y) rows.push_back(pixels.data() + y * SHOT_WIDTH);
  const File f(std::fopen(png.c_str(), "wb"));
  // The closer ignores the result of fclose, so the explicit flush is what reports a failed write,
  // such as a full disk.
  return f != nullptr &&
         encode(f.get(), SHOT_WIDTH, SHOT_HEIGHT, PNG_COLOR_TYPE_PALETTE, rows.data(),
                shot.palette.data()) &&
         std::fflush(f.get()) == 0;
}

bool write_rgb_png(const std::filesystem::path& png, int width, int height,
                   const std::vector<unsigned char>& rgb) {
  // The cast comes first so that the whole product is computed as size_t instead of int.
  if (rgb.size() != static_cast<std::size_t>(width) * height * 3) return false;
  std::vector<unsigned char> bytes = rgb;
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y)
    rows.push_back(bytes.data() + static_cast<std::size_t>(y) * width * 3);
  const File f(std::fopen(png.c_str(), "wb"));
  return f != nullptr && encode(f.get(), width, height, PNG_COLOR_TYPE_RGB, rows.data(), nullptr) &&
         std::fflush(f.get()) == 0;
}

}  // namespace testing_support
