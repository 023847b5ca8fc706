// enlarge: the program's shots made big and sharp for print.
//
//   enlarge [--across N] [--down M] SHOT.png... DIR
//
// Each shot goes to DIR under its own name, every pixel a block of N x M
// (default 5 x 6: 320 x 200 becomes 1600 x 1200, the 4:3 shape of the
// screen the program was made for). The palette stays as it is.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/png_io/png_io.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: enlarge [--across N] [--down M] SHOT.png... DIR\n");
  return 2;
}

png_io::Indexed enlarged(const png_io::Indexed& in, int across, int down) {
  png_io::Indexed out;
  out.width = in.width * across;
  out.height = in.height * down;
  out.palette = in.palette;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  std::size_t at = 0;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[at++] =
          in.pixels[static_cast<std::size_t>(y / down) * static_cast<std::size_t>(in.width) +
                    static_cast<std::size_t>(x / across)];
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int across = 5, down = 6;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--across" || arg == "--down") && i + 1 < argc) {
      (arg == "--across" ? across : down) = std::atoi(argv[++i]);
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() < 2 || across < 1 || across > 16 || down < 1 || down > 16) return usage();
  const std::filesystem::path dir = args.back();
  args.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "enlarge: cannot make %s\n", dir.string().c_str());
    return 1;
  }
  for (const std::string& path : args) {
    png_io::Indexed shot;
    std::string error;
    const std::string out = (dir / std::filesystem::path(path).filename()).string();
    if (!png_io::read_indexed(path, shot, error) ||
        !png_io::write_indexed(out, enlarged(shot, across, down), error)) {
      std::fprintf(stderr, "enlarge: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
