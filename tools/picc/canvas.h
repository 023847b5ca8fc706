// A 320 x 200 picture of palette indices and the shapes the description
// language draws on it. Everything outside the screen is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace picc {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

// How a shape is coloured: one index, or a ramp of consecutive indices from
// `from` to `to` laid across the shape's bounding box with ordered dithering
// (Down: top to bottom, Across: left to right), or a checkerboard of two.
struct Paint {
  enum Kind { Solid, Down, Across, Mix } kind = Solid;
  int from = 0;
  int to = 0;
};

struct Box {
  int x0, y0, x1, y1;  // inclusive
};

struct Point {
  int x, y;
};

class Canvas {
 public:
  Canvas();

  std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  void rect(Box b, const Paint& p);
  void frame(Box b, int width, const Paint& p);
  void round_rect(Box b, int radius, const Paint& p);
  void round_frame(Box b, int radius, int width, const Paint& p);
  void ellipse(int cx, int cy, int rx, int ry, const Paint& p);
  void ellipse_ring(int cx, int cy, int rx, int ry, int width, const Paint& p);
  void polygon(const std::vector<Point>& points, const Paint& p);
  void line(Point a, Point b, int width, const Paint& p);
  // One pixel every dx, dy inside b, starting at its top-left corner;
  // odd rows shifted by shift pixels.
  void dots(Box b, int dx, int dy, int shift, const Paint& p);
  // One pixel, coloured as if it belonged to a shape with the given bounds.
  void plot_in(int x, int y, const Paint& p, const Box& bounds) { plot(x, y, p, bounds); }

 private:
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x);
  }
  void plot(int x, int y, const Paint& p, const Box& bounds);
  void disc_at(double cx, double cy, double r, const Paint& p, const Box& bounds);

  std::vector<std::uint8_t> pixels_;
};

}  // namespace picc
