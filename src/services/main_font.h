#pragma once

#include <cstdint>

namespace services {

// The number register_font gave the built-in font; every text uses it.
extern std::int16_t main_font;
void init_main_font();

}  // namespace services
