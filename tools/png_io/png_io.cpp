/*
 * Moves palette pictures between Indexed and PNG files through libpng. Reading and writing follow
 * one path: open the file, create the libpng structs, set the jump point, then let one high-level
 * call do the transfer. A libpng error leaves its text in the caller's error string and jumps back
 * to that point, where the structs are destroyed and the path is put before the message.
 */
#include "png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace png_io {
namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen closes nothing.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by a long jump; these keep its message for the caller.
void on_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  // libpng does not allow an error handler to return; the 1 makes setjmp yield non-zero, which
  // selects the cleanup branch.
  png_longjmp(png, 1);
}
// Drops warnings; without a handler libpng would print them to stderr.
void on_warning(png_structp, png_const_charp) {}

bool write_rows(const std::string& path, int width, int height, int color_type,
                const std::vector<std::uint8_t>* palette, const std::uint8_t* pixels,
                std::size_t row_bytes, std::string& error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // One pointer a row into the caller's pixels, which must hold height * row_bytes bytes: with
  // row_bytes 320, row 2 starts at byte 640.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(pixels + y * row_bytes);
  std::vector<png_color> colours;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = path + ": " + error;
    return false;
  }
  png_init_io(png, file.get());
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    // Takes whole triples only: 7 bytes give two colours and the last byte is left out.
    for (std::size_t i = 0; i + 2 < palette->size(); i += 3)
      colours.push_back({(*palette)[i], (*palette)[i + 1], (*palette)[i + 2]});
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool read_indexed(const std::string& path, Indexed& out, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + ": " + error;
    return false;
  }
  png_init_io(png, file.get());
  // Packing spreads 1-, 2- and 4-bit indices to a byte each, so the check below sees depth 8 for
  // them too and a row holds width bytes.
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  const bool indexed =
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  png_colorp colours = nullptr;
  int count = 0;
  if (!indexed || !png_get_PLTE(png, info, &colours, &count)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + ": not an 8-bit indexed PNG";
    return false;
  }
  // Nothing in out changes before this point, so a file refused above leaves the caller's picture
  // as it was.
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.palette.clear();
  for (int i = 0; i < count; ++i)
    out.palette.insert(out.palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // The rows belong to info, so they are copied before it is destroyed.
  png_bytepp rows = png_get_rows(png, info);
  for (int y = 0; y < out.height; ++y)
    std::copy(rows[y], rows[y] + out.width,
              out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// One byte an index, so a row is width bytes long.
bool write_indexed(const std::string& path, const Indexed& picture, std::string& error) {
  return write_rows(path, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, &picture.palette,
                    picture.pixels.data(), static_cast<std::size_t>(picture.width), error);
}

}  // namespace png_io
