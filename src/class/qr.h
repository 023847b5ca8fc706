// The pupils' address as a QR code, an SVG picture the teacher's page shows.
#pragma once

#include <string>

namespace algo_class {

// "" when the text does not fit a QR code.
std::string qr_svg(const std::string& text);

}  // namespace algo_class
