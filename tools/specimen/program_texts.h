// Every text the program draws with the stroked font, where and how it draws
// it, and the room it has there. The specimen sheet shows them on their
// screens; the font tests check that each one stays inside its room.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/image.h"

namespace specimen {

struct Rect {
  std::int16_t x1, y1, x2, y2;  // both corners included
};

struct PlacedText {
  std::string text;  // CP866
  std::int16_t x, y;
  std::uint8_t align_h, align_v;
  std::uint16_t size;  // as for set_text_style: 4 is scale 1, 8 and 10 scale 2
  std::uint8_t color;
  Rect room;          // every pixel of the text must fall in here
  bool shown = true;  // false: only checked, not drawn on the specimen sheet
};

// What the screen puts under its texts: a filled area or an image.
struct Backdrop {
  Rect rect;
  std::uint8_t color = 0;
  const gfx::StoredImage* image = nullptr;  // drawn at (x1, y1) when set
  std::uint16_t key = gfx::COLOR_KEY_NONE;
};

struct ScreenTexts {
  std::string name;
  int picture;  // background picture of algo.res, -1 for none
  std::vector<Backdrop> backdrops;
  std::vector<PlacedText> texts;
};

// The tasks of "Часть 1", read from the exercise's catalogue.
struct OrderingTask {
  std::string title;
  std::vector<std::string> steps;
};
const std::vector<OrderingTask>& ordering_tasks();

std::vector<ScreenTexts> program_screens();

}  // namespace specimen
