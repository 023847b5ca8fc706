// Where two frame buffers differ, for backends that show only what changed.
#pragma once

#include <cstdint>

namespace platform {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;  // empty when w == 0
};

// The smallest rectangle holding every pixel where the width x height
// buffers a and b differ; empty where they are the same.
Rect changed_rect(const std::uint8_t* a, const std::uint8_t* b, int width, int height);

}  // namespace platform
