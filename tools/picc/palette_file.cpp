#include "palette_file.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace picc {

namespace {

bool parse_ints(std::istringstream& in, std::vector<long>& values) {
  std::string word;
  while (in >> word) {
    try {
      std::size_t used = 0;
      long v = std::stol(word, &used);
      if (used != word.size()) return false;
      values.push_back(v);
    } catch (...) {
      return false;
    }
  }
  return true;
}

bool channel_ok(long v) { return v >= 0 && v <= 63; }

}  // namespace

bool read_palette(const std::string& path, PaletteTable& out, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot open palette";
    return false;
  }
  out.fill(Rgb6{});
  std::string line;
  int line_no = 0;
  auto fail = [&](const std::string& message) {
    error = path + ":" + std::to_string(line_no) + ": " + message;
    return false;
  };
  while (std::getline(file, line)) {
    ++line_no;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string first;
    if (!(in >> first)) continue;
    std::vector<long> v;
    bool ramp = first == "ramp";
    if (!ramp) {
      std::istringstream head(first);
      if (!parse_ints(head, v)) return fail("expected an entry number or 'ramp'");
    }
    if (!parse_ints(in, v)) return fail("expected numbers");
    if (ramp) {
      if (v.size() != 8) return fail("ramp takes A B r g b r g b");
      long a = v[0], b = v[1];
      if (a < 0 || b > 255 || a > b) return fail("ramp entries out of order or range");
      for (int k = 2; k < 8; ++k)
        if (!channel_ok(v[k])) return fail("colour value outside 0..63");
      for (long i = a; i <= b; ++i) {
        double t = (b == a) ? 0.0 : double(i - a) / double(b - a);
        auto mix = [&](long c0, long c1) {
          return static_cast<std::uint8_t>(std::lround(double(c0) + double(c1 - c0) * t));
        };
        out[static_cast<std::size_t>(i)] = {mix(v[2], v[5]), mix(v[3], v[6]), mix(v[4], v[7])};
      }
    } else {
      if (v.size() != 4) return fail("an entry takes N r g b");
      if (v[0] < 0 || v[0] > 255) return fail("entry number outside 0..255");
      for (int k = 1; k < 4; ++k)
        if (!channel_ok(v[k])) return fail("colour value outside 0..63");
      out[static_cast<std::size_t>(v[0])] = {static_cast<std::uint8_t>(v[1]),
                                             static_cast<std::uint8_t>(v[2]),
                                             static_cast<std::uint8_t>(v[3])};
    }
  }
  return true;
}

double luminance(const Rgb6& c) {
  return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 63.0;
}

}  // namespace picc
