// picc: compiles the background picture descriptions into algo.res, six raw
// 320 x 200 pictures back to back, and optionally writes previews.
//
//   picc --out algo.res [--palette palette.txt --preview DIR [--scale N]] a.pic b.pic ...

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "palette_file.h"
#include "picture_source.h"
#include "rgb_png.h"

namespace {

// Exit status 2 marks a wrong command line; failures while reading, compiling or writing return 1.
int usage() {
  std::fprintf(stderr,
               "usage: picc --out FILE [--palette FILE --preview DIR [--scale N]] PICTURE...\n");
  return 2;
}

bool write_preview(const std::string& path, const picc::Canvas& canvas,
                   const picc::PaletteTable& palette, int scale) {
  const int w = picc::WIDTH * scale, h = picc::HEIGHT * scale;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  std::size_t at = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Integer division maps each scale x scale block back to one canvas pixel.
      const picc::Rgb6& c = palette[canvas.at(x / scale, y / scale)];
      // Widens 6 bits to 8 by repeating the top two bits at the bottom, so the full range is
      // reached: 63 becomes 252 | 3 = 255, 32 becomes 130 and 0 stays 0.
      for (std::uint8_t v : {c.r, c.g, c.b}) rgb[at++] = static_cast<std::uint8_t>(v << 2 | v >> 4);
    }
  return tools::write_png(path, w, h, rgb);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_path, palette_path, preview_dir;
  int scale = 1;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Steps i past the value, so the loop does not take it for a picture.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--out") {
      out_path = value();
    } else if (arg == "--palette") {
      palette_path = value();
    } else if (arg == "--preview") {
      preview_dir = value();
    } else if (arg == "--scale") {
      scale = std::atoi(value().c_str());
      // write_preview divides by scale, so 0 must not get through; atoi also gives 0 for text that
      // is no number.
      if (scale < 1 || scale > 8) return usage();
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else {
      inputs.push_back(arg);
    }
  }
  if (inputs.empty() || (out_path.empty() && preview_dir.empty())) return usage();
  // A canvas holds only indices; a preview needs the palette to turn them into colours.
  if (!preview_dir.empty() && palette_path.empty()) return usage();

  picc::PaletteTable palette{};
  if (!palette_path.empty()) {
    std::string error;
    if (!picc::read_palette(palette_path, palette, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  std::vector<std::uint8_t> all;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    picc::Canvas canvas;
    std::string error;
    if (!picc::compile_picture(inputs[n], canvas, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    // Pictures follow in the order of the arguments, 64000 bytes each, so the third starts at byte
    // 128000.
    all.insert(all.end(), canvas.pixels().begin(), canvas.pixels().end());
    if (!preview_dir.empty()) {
      std::filesystem::create_directories(preview_dir);
      auto stem = std::filesystem::path(inputs[n]).stem().string();
      // The number in front keeps pictures with the same stem from different directories apart.
      auto png = std::filesystem::path(preview_dir) / (std::to_string(n) + "_" + stem + ".png");
      if (!write_preview(png.string(), canvas, palette, scale)) {
        std::fprintf(stderr, "%s: cannot write preview\n", png.string().c_str());
        return 1;
      }
    }
  }

  // Reached only when every picture compiled, so a faulty one leaves the old output untouched;
  // previews of earlier pictures may already be there.
  if (!out_path.empty()) {
    // Written aside and renamed, so a failed run never leaves half a file.
    std::string temp = out_path + ".part";
    {
      std::ofstream file(temp, std::ios::binary);
      file.write(reinterpret_cast<const char*>(all.data()),
                 static_cast<std::streamsize>(all.size()));
      if (!file) {
        std::fprintf(stderr, "%s: cannot write\n", temp.c_str());
        return 1;
      }
    }
    // Leaving the block closed the stream, so the rename works on a file no longer held open here.
    std::error_code ec;
    std::filesystem::rename(temp, out_path, ec);
    if (ec) {
      std::fprintf(stderr, "%s: %s\n", out_path.c_str(), ec.message().c_str());
      return 1;
    }
  }
  return 0;
}
