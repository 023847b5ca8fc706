// iconc: the desktop icon, a small flowchart made of the program's own
// blocks, digit glyphs and arrow colours, on a tile of the chart's colour.
//
//   iconc --palette palette.txt [--out DIR --name ID --sizes N,N...] [--embed FILE]
//         [--ico FILE] IMAGE_SOURCE.img...
//
// writes DIR/NxN/apps/ID.png for each size N given (multiples of 16 below
// 64, of 64 from there on; the build names them: dist/CMakeLists.txt), and with
// --embed the 64-pixel icon as the RGBA bytes of a C array's initialiser,
// which the window includes to set its own icon, and with --ico a Windows
// icon of the sizes Explorer and the Start menu ask for. The 64-pixel
// icon is drawn pixel for pixel from the images; 128 and 256 repeat every
// pixel, so they stay sharp. The small sizes are too small for the blocks'
// labels: they draw the same chart in miniature, pixel for pixel, in the
// blocks' own outline and fill colours.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "assets/chart_colours.h"
#include "palette_source.h"
#include "rgb_png.h"
#include "tools/imagec/source.h"

namespace {

constexpr int MASTER = 64;
constexpr int CHART = assets::CHART_AREA_COLOUR;  // also outside the blocks' shapes
constexpr int OUTLINE = assets::CHART_ARROW_COLOUR;
constexpr int NONE = -1;  // transparent

// A glyph's colour key, its background in the corner.
int key_of(const imagec::Image& glyph) { return glyph.pixels.front(); }
// Its lightest stroke, just under its outline at the top.
int top_stroke_of(const imagec::Image& glyph) {
  return glyph.pixels[static_cast<std::size_t>(glyph.width + glyph.width / 2)];
}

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
  m.blit(*times, lx, bottom - (times->height - 1), key_of(*times));
  m.blit(*two, lx + times->width + 1, bottom - (two->height - 1), key_of(*two));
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

std::vector<std::uint8_t> rgba_of(const std::vector<int>& index, int n,
                                  const std::array<std::uint8_t, 768>& dac) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(n * n * 4), 0);
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (index[i] == NONE) continue;
    const auto c = static_cast<std::size_t>(index[i]) * 3;
    out[i * 4] = eight_bit(dac[c]);
    out[i * 4 + 1] = eight_bit(dac[c + 1]);
    out[i * 4 + 2] = eight_bit(dac[c + 2]);
    out[i * 4 + 3] = 255;
  }
  return out;
}

// The master with every pixel repeated k x k times.
std::vector<int> repeated(const Master& m, int k) {
  const int n = MASTER * k;
  std::vector<int> index(static_cast<std::size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) index[y * n + x] = m.index[(y / k) * MASTER + x / k];
  return index;
}

// The colours of a block image: its outline and the fill at its middle.
struct BlockColours {
  int outline, fill;
};
BlockColours colours_of(const imagec::Image& image) {
  const auto at = [&](int x, int y) {
    return image.pixels[static_cast<std::size_t>(y * image.width + x)];
  };
  return {at(image.width / 2, 0), at(image.width / 2, image.height / 2)};
}

// The label "*2" for the small icons, where the font's glyphs would blur:
// the sign and the digit, rows of pixels, the digit the taller (at 16 pixels
// the sign has only three rows).
using Glyph = std::vector<std::string>;
struct Glyphs {
  std::array<Glyph, 2> glyphs;
  int gap;
};
const Glyphs TINY_LABEL = {{{{"#.#", ".#.", "#.#"}, {"##.", "..#", ".#.", "#..", "###"}}}, 1};
const Glyphs SMALL_LABEL = {
    {{{"..#..", "#.#.#", ".###.", "#.#.#", "..#.."}, {"##.", "..#", ".#.", "#..", "###"}}}, 1};
const Glyphs LARGE_LABEL = {
    {{{"..##..", "#.##.#", ".####.", ".####.", "#.##.#", "..##.."},
      {".####.", "##..##", "....##", "...##.", "..##..", ".##...", "##....", "######"}}},
    2};

// The chart in miniature on an n x n grid (n a multiple of 16): a tile, a pill,
// a link, a box with a line for its label, a link, a pill.
std::vector<int> miniature(const std::vector<imagec::Image>& images, int n) {
  const int k = n / 16;
  std::vector<int> index(static_cast<std::size_t>(n * n), NONE);
  const auto inside_round = [](int x, int y, int x0, int y0, int x1, int y1, int r) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const int dx = x < x0 + r ? x0 + r - x : x > x1 - r ? x - (x1 - r) : 0;
    const int dy = y < y0 + r ? y0 + r - y : y > y1 - r ? y - (y1 - r) : 0;
    return dx * dx + dy * dy <= r * r;
  };
  const auto shape = [&](int x0, int y0, int x1, int y1, int r, BlockColours c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        if (!inside_round(x, y, x0, y0, x1, y1, r)) continue;
        const bool edge = !inside_round(x - 1, y, x0, y0, x1, y1, r) ||
                          !inside_round(x + 1, y, x0, y0, x1, y1, r) ||
                          !inside_round(x, y - 1, x0, y0, x1, y1, r) ||
                          !inside_round(x, y + 1, x0, y0, x1, y1, r);
        index[y * n + x] = edge ? c.outline : c.fill;
      }
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (inside_round(x, y, 0, 0, n - 1, n - 1, 2 * k)) index[y * n + x] = CHART;
  const BlockColours terminal = colours_of(*find(images, "TERMINAL_BLOCK"));
  const BlockColours process = colours_of(*find(images, "PROCESS_BLOCK"));
  const int stroke = top_stroke_of(*find(images, "DIGIT_GLYPHS[2]"));
  // Rows of the blocks: from 32 pixels on in quarters of the height; at 16 the
  // pills shrink to two rows so that the box has room for its label.
  struct Rows {
    int top_pill0, top_pill1, box0, box1, bottom_pill0, bottom_pill1;
  };
  const Rows rows = k == 1 ? Rows{1, 2, 4, 11, 13, 14}
                           : Rows{k, 5 * k - 1, 6 * k, 10 * k - 1, 11 * k, 15 * k - 1};
  const int x0 = 3 * k, x1 = 13 * k - 1, pill = k == 1 ? 1 : 2 * k - 1;
  // Two rows would be all outline: the pills are then their fill alone.
  const BlockColours pills = k == 1 ? BlockColours{terminal.fill, terminal.fill} : terminal;
  shape(x0 + (k == 1), rows.top_pill0, x1 - (k == 1), rows.top_pill1, pill, pills);
  shape(x0 - (k == 1), rows.box0, x1 + (k == 1), rows.box1, 0, process);
  shape(x0 + (k == 1), rows.bottom_pill0, x1 - (k == 1), rows.bottom_pill1, pill, pills);
  // The label "*2" itself, in pixel glyphs that fit the box.
  const Glyphs& label = k == 1 ? TINY_LABEL : k == 2 ? SMALL_LABEL : LARGE_LABEL;
  const int box_x = x0 - (k == 1) + 1, box_w = x1 - x0 - 1 + 2 * (k == 1);
  const int box_y = rows.box0 + 1, box_h = rows.box1 - rows.box0 - 1;
  int width = label.gap;
  for (const Glyph& g : label.glyphs) width += static_cast<int>(g[0].size());
  int x = box_x + (box_w - width) / 2;
  const int tallest = static_cast<int>(label.glyphs[1].size());
  const int top = box_y + (box_h - tallest + 1) / 2;
  for (const Glyph& g : label.glyphs) {
    const int dy = (tallest - static_cast<int>(g.size())) / 2;
    for (std::size_t r = 0; r < g.size(); ++r)
      for (std::size_t c = 0; c < g[r].size(); ++c)
        if (g[r][c] == '#')
          index[(top + dy + static_cast<int>(r)) * n + x + static_cast<int>(c)] = stroke;
    x += static_cast<int>(g[0].size()) + label.gap;
  }
  // The arrows shrink to plain links: barbs over a few pixels read as a cross.
  for (const auto& [from, to] :
       {std::pair{rows.top_pill1 + 1, rows.box0}, std::pair{rows.box1 + 1, rows.bottom_pill0}})
    for (int y = from; y < to; ++y) index[y * n + 8 * k - 1] = OUTLINE;
  return index;
}

int usage() {
  std::fprintf(stderr,
               "usage: iconc --palette FILE [--out DIR --name ID --sizes N,N...] [--embed FILE] "
               "[--ico FILE] IMAGE_SOURCE...\n");
  return 2;
}

// "0x12, 0x34, ..." sixteen bytes a line.
bool write_embedded(const std::string& path, const std::vector<std::uint8_t>& icon) {
  std::ofstream out(path, std::ios::binary);
  char byte[8];
  for (std::size_t i = 0; i < icon.size(); ++i) {
    std::snprintf(byte, sizeof byte, "0x%02x,", icon[i]);
    out << byte << (i % 16 == 15 ? "\n" : " ");
  }
  return static_cast<bool>(out.flush());
}

void put_le(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An .ico file whose images are PNG files (read by every Windows since Vista):
// the header, one directory entry a size, then the images.
bool write_ico(const std::string& path,
               const std::vector<std::pair<int, std::vector<std::uint8_t>>>& pngs) {
  std::vector<std::uint8_t> out;
  put_le(out, 0, 2);
  put_le(out, 1, 2);  // an icon
  put_le(out, static_cast<std::uint32_t>(pngs.size()), 2);
  std::uint32_t at = 6 + 16 * static_cast<std::uint32_t>(pngs.size());
  for (const auto& [n, png] : pngs) {
    put_le(out, static_cast<std::uint32_t>(n % 256), 1);  // 256 is written as 0
    put_le(out, static_cast<std::uint32_t>(n % 256), 1);
    put_le(out, 0, 2);   // no palette, reserved
    put_le(out, 1, 2);   // planes
    put_le(out, 32, 2);  // bits a pixel
    put_le(out, static_cast<std::uint32_t>(png.size()), 4);
    put_le(out, at, 4);
    at += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& entry : pngs) out.insert(out.end(), entry.second.begin(), entry.second.end());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
  std::string palette_path, out_dir, name, embed, ico;
  std::vector<std::string> sources;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--palette") {
      palette_path = value();
    } else if (arg == "--out") {
      out_dir = value();
    } else if (arg == "--name") {
      name = value();
    } else if (arg == "--embed") {
      embed = value();
    } else if (arg == "--ico") {
      ico = value();
    } else if (arg == "--sizes") {
      sizes.clear();
      const std::string list = value();
      for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const int n = std::atoi(list.substr(at, comma - at).c_str());
        if (n < 16 || n % (n < MASTER ? 16 : MASTER) != 0) return usage();
        sizes.push_back(n);
        at = comma + 1;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else {
      sources.push_back(arg);
    }
  }
  if (palette_path.empty() || out_dir.empty() != name.empty() || out_dir.empty() != sizes.empty() ||
      (out_dir.empty() && embed.empty() && ico.empty()) || sources.empty())
    return usage();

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
  if (!embed.empty() && !write_embedded(embed, rgba_of(master.index, MASTER, palette.rgb))) {
    std::fprintf(stderr, "iconc: cannot write %s\n", embed.c_str());
    return 1;
  }
  const auto drawn = [&](int n) {
    return n >= MASTER ? repeated(master, n / MASTER) : miniature(images, n);
  };
  if (!ico.empty()) {
    std::vector<std::pair<int, std::vector<std::uint8_t>>> pngs;
    for (int n : {16, 32, 48, 256})
      pngs.emplace_back(n, tools::rgba_png(n, n, rgba_of(drawn(n), n, palette.rgb)));
    if (!write_ico(ico, pngs)) {
      std::fprintf(stderr, "iconc: cannot write %s\n", ico.c_str());
      return 1;
    }
  }
  for (int n : sizes) {
    if (out_dir.empty()) break;
    const std::string size = std::to_string(n) + "x" + std::to_string(n);
    const std::filesystem::path dir = std::filesystem::path(out_dir) / size / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::vector<int> index = drawn(n);
    const std::string file = (dir / (name + ".png")).string();
    if (!tools::write_rgba_png(file, n, n, rgba_of(index, n, palette.rgb))) {
      std::fprintf(stderr, "iconc: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
