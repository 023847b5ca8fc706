// Fuzzes the readers of the build-time tools: the first byte picks the glyph,
// image, palette or picture source, the rest is the source text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"
#include "glyph_source.h"
#include "palette_file.h"
#include "palette_source.h"
#include "picture_source.h"
#include "source.h"
#include "validate.h"

namespace {

// A file of its own folder, so that a picture's includes find nothing else.
const std::filesystem::path& scratch_folder() {
  // Built on the first call and kept for the life of the process. The process id in the name keeps
  // fuzzers that run side by side out of each other's files.
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() /
             ("algo-tool-sources-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

std::string write_source(const std::string& text, const char* name) {
  const std::string path = (scratch_folder() / name).string();
  // A failed open is passed over: the path is returned all the same, and the reader called with it
  // has to cope with what it finds there.
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The selector byte must exist, and without this return size - 1 would wrap round to a huge
  // length.
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A first byte of 6 gives 6 % 4 = 2, the palette readers.
  switch (data[0] % 4) {
    case 0: {
      fontc::GlyphSource source;
      fontc::SourceError error;
      if (fontc::parse_glyph_source(text, source, error)) (void)fontc::validate(source);
      break;
    }
    case 1: {
      std::vector<imagec::Image> images;
      imagec::Diagnostics diagnostics;
      imagec::read_source(write_source(text, "fuzz.img"), images, diagnostics);
      (void)imagec::check_complete(images, diagnostics, true);
      break;
    }
    case 2: {
      // One file serves both palette readers, so each input tries the two of them.
      const std::string path = write_source(text, "palette.txt");
      (void)tools::read_palette_source(path);
      picc::PaletteTable table;
      std::string error;
      (void)picc::read_palette(path, table, error);
      break;
    }
    default: {
      // The text is passed directly; nothing here writes fuzz.pic, whose path only places the
      // picture in the scratch folder.
      picc::Canvas canvas;
      std::string error;
      (void)picc::compile_picture_text(text, (scratch_folder() / "fuzz.pic").string(), canvas,
                                       error);
      break;
    }
  }
  return 0;
}
