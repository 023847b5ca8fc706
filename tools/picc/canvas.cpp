/*
 * Turns shapes into palette indices in one flat byte buffer. The shape methods find by geometry
 * which pixels belong and hand them to plot, the one place that writes the buffer after
 * construction. plot drops what lies off the screen and works out the colour from the Paint and
 * the box it is given, so a shape passes its whole box along with each pixel. Later shapes
 * overwrite earlier ones.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace picc {

namespace {

// 4 x 4 Bayer thresholds, tied to screen coordinates so neighbouring shapes
// with the same ramp dither seamlessly.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A radius of zero or less holds no point. ellipse_ring relies on this: when the width uses up the
// radius, the hole vanishes and the ring is drawn solid.
bool inside_ellipse(double px, double py, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return false;
  double dx = (px - cx) / rx, dy = (py - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// Pixel centre (px, py) inside a rounded rectangle spanning [x0, x1) x [y0, y1).
bool inside_round(double px, double py, double x0, double y0, double x1, double y1, double r) {
  if (px < x0 || px > x1 || py < y0 || py > y1) return false;
  // Limiting r to half the shorter side keeps x0 + r <= x1 - r, which std::clamp requires. The
  // clamped point is the nearest one of the inner core, so the distance test only bites in the
  // corners.
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  if (r <= 0) return true;
  double cx = std::clamp(px, x0 + r, x1 - r);
  double cy = std::clamp(py, y0 + r, y1 - r);
  double dx = px - cx, dy = py - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

Canvas::Canvas() : pixels_(static_cast<std::size_t>(WIDTH) * HEIGHT, 0) {}

void Canvas::plot(int x, int y, const Paint& p, const Box& bounds) {
  if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return;
  int colour = p.from;
  if (p.kind == Paint::Mix) {
    colour = ((x + y) & 1) ? p.to : p.from;
  } else if (p.kind != Paint::Solid) {
    int pos = p.kind == Paint::Down ? y - bounds.y0 : x - bounds.x0;
    int span = p.kind == Paint::Down ? bounds.y1 - bounds.y0 : bounds.x1 - bounds.x0;
    int steps = std::abs(p.to - p.from);
    // The last row or column has pos == span and so gets exactly p.to. For 16 to 20 over rows
    // 0..8, row 3 gives v = 1.5: base 1, frac 0.5, so cells with a threshold below 7.5 become 18
    // and the others 17.
    double v = span > 0 ? double(pos) * steps / span : 0.0;
    // Thick lines reach past the box of their end points, which would push v out of the ramp.
    v = std::clamp(v, 0.0, double(steps));
    int base = static_cast<int>(std::floor(v));
    double frac = v - base;
    if (base < steps && frac > (BAYER[y & 3][x & 3] + 0.5) / 16.0) ++base;
    colour = p.from + (p.to >= p.from ? base : -base);
  }
  pixels_[index(x, y)] = static_cast<std::uint8_t>(colour);
}

void Canvas::rect(Box b, const Paint& p) {
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = b.x0; x <= b.x1; ++x) plot(x, y, p, b);
}

void Canvas::frame(Box b, int width, const Paint& p) {
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = b.x0; x <= b.x1; ++x)
      if (x < b.x0 + width || x > b.x1 - width || y < b.y0 + width || y > b.y1 - width)
        plot(x, y, p, b);
}

void Canvas::round_rect(Box b, int radius, const Paint& p) {
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = b.x0; x <= b.x1; ++x)
      if (inside_round(x + 0.5, y + 0.5, b.x0, b.y0, b.x1 + 1, b.y1 + 1, radius)) plot(x, y, p, b);
}

void Canvas::round_frame(Box b, int radius, int width, const Paint& p) {
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = b.x0; x <= b.x1; ++x) {
      double px = x + 0.5, py = y + 0.5;
      // Taking the width off the radius keeps both corner arcs on one centre: radius 6 and width 2
      // leave an inner radius of 4, centred 6 from the edge like the outer one.
      if (inside_round(px, py, b.x0, b.y0, b.x1 + 1, b.y1 + 1, radius) &&
          !inside_round(px, py, b.x0 + width, b.y0 + width, b.x1 + 1 - width, b.y1 + 1 - width,
                        std::max(0, radius - width)))
        plot(x, y, p, b);
    }
}

// Whole coordinates are pixel centres here, and the extra 0.5 widens the tips: with rx = ry = 3
// the pixel (3, 1) off the centre gives 0.82 and is drawn, (3, 2) gives 1.06 and is not.
void Canvas::ellipse(int cx, int cy, int rx, int ry, const Paint& p) {
  Box b{cx - rx, cy - ry, cx + rx, cy + ry};
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = b.x0; x <= b.x1; ++x)
      if (inside_ellipse(x, y, cx, cy, rx + 0.5, ry + 0.5)) plot(x, y, p, b);
}

void Canvas::ellipse_ring(int cx, int cy, int rx, int ry, int width, const Paint& p) {
  Box b{cx - rx, cy - ry, cx + rx, cy + ry};
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = b.x0; x <= b.x1; ++x)
      if (inside_ellipse(x, y, cx, cy, rx + 0.5, ry + 0.5) &&
          !inside_ellipse(x, y, cx, cy, rx + 0.5 - width, ry + 0.5 - width))
        plot(x, y, p, b);
}

void Canvas::polygon(const std::vector<Point>& points, const Paint& p) {
  if (points.size() < 3) return;
  Box b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Point& q : points) {
    b.x0 = std::min(b.x0, q.x);
    b.y0 = std::min(b.y0, q.y);
    b.x1 = std::max(b.x1, q.x);
    b.y1 = std::max(b.y1, q.y);
  }
  // Even-odd scanlines through pixel centres; vertices name pixel centres.
  std::vector<double> xs;
  for (int y = b.y0; y <= b.y1; ++y) {
    xs.clear();
    double sy = y + 0.001;
    for (std::size_t i = 0; i < points.size(); ++i) {
      Point a = points[i], c = points[(i + 1) % points.size()];
      // Equal answers mean the edge does not cross this scanline. Horizontal edges always end
      // here, so the division below never sees c.y - a.y == 0.
      if ((a.y <= sy) == (c.y <= sy)) continue;
      xs.push_back(a.x + (sy - a.y) * (c.x - a.x) / double(c.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      int from = static_cast<int>(std::ceil(xs[i] - 0.5));
      int to = static_cast<int>(std::floor(xs[i + 1] + 0.5));
      for (int x = from; x <= to; ++x) plot(x, y, p, b);
    }
  }
}

void Canvas::disc_at(double cx, double cy, double r, const Paint& p, const Box& bounds) {
  int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
  int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + 0.25) plot(x, y, p, bounds);
}

void Canvas::line(Point a, Point b, int width, const Paint& p) {
  Box bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  // One step per pixel along the longer axis leaves no gaps; when a equals b, steps is 0 and one
  // point is drawn.
  int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  for (int i = 0; i <= steps; ++i) {
    double t = steps ? double(i) / steps : 0.0;
    double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
    if (width <= 1)
      plot(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), p, bounds);
    else
      disc_at(std::round(x), std::round(y), (width - 1) / 2.0, p, bounds);
  }
}

void Canvas::dots(Box b, int dx, int dy, int shift, const Paint& p) {
  // A step of zero or less would keep the loops from ending.
  if (dx <= 0 || dy <= 0) return;
  int row = 0;
  for (int y = b.y0; y <= b.y1; y += dy, ++row)
    for (int x = b.x0 + ((row & 1) ? shift : 0); x <= b.x1; x += dx) plot(x, y, p, b);
}

}  // namespace picc
