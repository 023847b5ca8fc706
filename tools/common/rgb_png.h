// The PNG writer of the build tools' previews and icons: 8-bit RGB or RGBA,
// deflated with zlib (in the browser build, whose tools run under node,
// node's zlib: web/zlib.cmake).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct RgbCanvas {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3
  RgbCanvas(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  void put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  void fill(int x, int y, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);
};

bool write_png(const std::string& path, const RgbCanvas& canvas);
// rgb holds width * height * 3 bytes, rows top first.
bool write_png(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& rgb);
// rgba holds width * height * 4 bytes, rows top first, alpha not premultiplied.
bool write_rgba_png(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba);
// The same PNG file's bytes; empty when rgba holds too few.
std::vector<std::uint8_t> rgba_png(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace tools
