/*
 * Encodes a text with libqrencode and draws each dark module as a unit square in one SVG path.
 */
#include "class/qr.h"

#include <qrencode.h>

#include <memory>

namespace algo_class {

std::string qr_svg(const std::string& text) {
  // Version 0 lets the library choose the smallest symbol that fits; the deleter frees it on each
  // return.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) return "";
  const int width = code->width;
  constexpr int QUIET = 4;  // the blank border a reader needs
  // A symbol 21 modules wide gives a picture of 21 + 2 * 4 = 29 units.
  const int size = width + 2 * QUIET;
  std::string path;
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x)
      if (code->data[y * width + x] & 1)
        path += "M" + std::to_string(x + QUIET) + " " + std::to_string(y + QUIET) + "h1v1h-1z";
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(size) + " " +
         std::to_string(size) + "\" shape-rendering=\"crispEdges\"><rect width=\"" +
         std::to_string(size) + "\" height=\"" + std::to_string(size) +
         "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>\n";
}

}  // namespace algo_class
