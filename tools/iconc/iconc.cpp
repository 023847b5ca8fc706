// iconc: the desktop icon, a small flowchart made of the program's own
// blocks, digit glyphs and arrow colours, on a tile of the chart's colour.
//
//   iconc --palette palette.txt --out DIR --name ID IMAGE_SOURCE.img...
//
// writes DIR/NxN/apps/ID.png for N = 16, 32, 48, 64, 128, 256. The 64-pixel
// icon is drawn pixel for pixel; 128 and 256 repeat every pixel (so they stay
// sharp), the small sizes average whole blocks of it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "palette_source.h"
#include "tools/imagec/source.h"
#include "tools/png_io/png_io.h"

namespace {

constexpr int MASTER = 64;
constexpr int CHART = 204;  // the chart area, also outside the blocks' shapes
constexpr int OUTLINE = 193;
constexpr int GLYPH_KEY = 1;
constexpr int NONE = -1;  // transparent

struct Master {
  std::vector<int> index = std::vector<int>(MASTER * MASTER, NONE);
  void put(int x, int y, int i) {
    if (x >= 0 && y >= 0 && x < MASTER && y < MASTER) index[y * MASTER + x] = i;
  }
  void blit(const imagec::Image& image, int x, int y, int key) {
    for (int r = 0; r < image.height; ++r)
      for (int c = 0; c < image.width; ++c) {
        const int i = image.pixels[static_cast<std::size_t>(r * image.width + c)];
        if (i != key) put(x + c, y + r, i);
      }
  }
};

const imagec::Image* find(const std::vector<imagec::Image>& images, const std::string& name) {
  for (const imagec::Image& image : images)
    if (image.declared && image.declared->name == name) return &image;
  return nullptr;
}

// A rounded tile, a start block, a step "*2", an end block, two arrows.
bool compose(const std::vector<imagec::Image>& images, Master& m, std::string& error) {
  const imagec::Image* terminal = find(images, "TERMINAL_BLOCK");
  const imagec::Image* process = find(images, "PROCESS_BLOCK");
  const imagec::Image* times = find(images, "DIGIT_GLYPHS[*]");
  const imagec::Image* two = find(images, "DIGIT_GLYPHS[2]");
  if (!terminal || !process || !times || !two) {
    error = "the flowchart blocks and digit glyphs are missing from the image sources";
    return false;
  }
  constexpr int RADIUS = 7;
  for (int y = 0; y < MASTER; ++y)
    for (int x = 0; x < MASTER; ++x) {
      const int dx = x < RADIUS                ? RADIUS - x
                     : x > MASTER - 1 - RADIUS ? x - (MASTER - 1 - RADIUS)
                                               : 0;
      const int dy = y < RADIUS                ? RADIUS - y
                     : y > MASTER - 1 - RADIUS ? y - (MASTER - 1 - RADIUS)
                                               : 0;
      if (dx * dx + dy * dy <= RADIUS * RADIUS) m.put(x, y, CHART);
    }
  const int left = (MASTER - terminal->width) / 2;
  const int tops[3] = {2, 23, 43};
  m.blit(*terminal, left, tops[0], NONE);
  m.blit(*process, left, tops[1], NONE);
  m.blit(*terminal, left, tops[2], NONE);
  const int label = times->width + 1 + two->width;
  const int lx = left + (process->width - label) / 2, bottom = tops[1] + 14;
  m.blit(*times, lx, bottom - (times->height - 1), GLYPH_KEY);
  m.blit(*two, lx + times->width + 1, bottom - (two->height - 1), GLYPH_KEY);
  // Arrows as the charts draw them: a shaft and two barbs meeting at the tip.
  const int ax = left + terminal->width / 2;
  for (int from : {tops[0] + terminal->height, tops[1] + process->height}) {
    const int tip = from == tops[0] + terminal->height ? tops[1] - 1 : tops[2] - 1;
    for (int y = from; y <= tip; ++y) m.put(ax, y, OUTLINE);
    m.put(ax - 1, tip - 1, OUTLINE);
    m.put(ax + 1, tip - 1, OUTLINE);
  }
  return true;
}

std::uint8_t eight_bit(std::uint8_t v6) { return static_cast<std::uint8_t>(v6 << 2 | v6 >> 4); }

// The master at size n: whole repeats above 64, block averages below.
png_io::Rgba at_size(const Master& m, const std::array<std::uint8_t, 768>& dac, int n) {
  png_io::Rgba out;
  out.width = out.height = n;
  out.pixels.assign(static_cast<std::size_t>(n * n * 4), 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The master pixels this one covers, with their share of its area.
      double r = 0, g = 0, b = 0, a = 0, area = 0;
      const double x0 = x * double(MASTER) / n, x1 = (x + 1) * double(MASTER) / n;
      const double y0 = y * double(MASTER) / n, y1 = (y + 1) * double(MASTER) / n;
      for (int my = static_cast<int>(y0); my < y1 && my < MASTER; ++my)
        for (int mx = static_cast<int>(x0); mx < x1 && mx < MASTER; ++mx) {
          const double w = (std::min<double>(mx + 1, x1) - std::max<double>(mx, x0)) *
                           (std::min<double>(my + 1, y1) - std::max<double>(my, y0));
          area += w;
          const int i = m.index[my * MASTER + mx];
          if (i == NONE) continue;
          a += w;
          r += w * eight_bit(dac[i * 3]);
          g += w * eight_bit(dac[i * 3 + 1]);
          b += w * eight_bit(dac[i * 3 + 2]);
        }
      std::uint8_t* p = &out.pixels[static_cast<std::size_t>((y * n + x) * 4)];
      if (a > 0) {
        p[0] = static_cast<std::uint8_t>(r / a + 0.5);
        p[1] = static_cast<std::uint8_t>(g / a + 0.5);
        p[2] = static_cast<std::uint8_t>(b / a + 0.5);
      }
      p[3] = static_cast<std::uint8_t>(255 * a / area + 0.5);
    }
  return out;
}

int usage() {
  std::fprintf(stderr, "usage: iconc --palette FILE --out DIR --name ID IMAGE_SOURCE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string palette_path, out_dir, name;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--palette") {
      palette_path = value();
    } else if (arg == "--out") {
      out_dir = value();
    } else if (arg == "--name") {
      name = value();
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else {
      sources.push_back(arg);
    }
  }
  if (palette_path.empty() || out_dir.empty() || name.empty() || sources.empty()) return usage();

  const tools::PaletteSource palette = tools::read_palette_source(palette_path);
  for (const std::string& e : palette.errors) std::fprintf(stderr, "%s\n", e.c_str());
  std::vector<imagec::Image> images;
  imagec::Diagnostics diagnostics;
  for (const std::string& s : sources) imagec::read_source(s, images, diagnostics);
  for (const std::string& e : diagnostics.messages) std::fprintf(stderr, "%s\n", e.c_str());
  if (!palette.ok() || !diagnostics.ok()) return 1;

  Master master;
  std::string error;
  if (!compose(images, master, error)) {
    std::fprintf(stderr, "iconc: %s\n", error.c_str());
    return 1;
  }
  for (int n : {16, 32, 48, 64, 128, 256}) {
    const std::string size = std::to_string(n) + "x" + std::to_string(n);
    const std::filesystem::path dir = std::filesystem::path(out_dir) / size / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!png_io::write_rgba((dir / (name + ".png")).string(), at_size(master, palette.rgb, n),
                            error)) {
      std::fprintf(stderr, "iconc: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
