// The images the program carries. Their pixels come from the readable
// sources in src/assets/images/, compiled at build time.
#pragma once

#include "graphics/image.h"

namespace assets {

using gfx::StoredImage;

// Menu (170 x 17, drawn opaque).
extern const StoredImage MENU_BAR_NORMAL;
extern const StoredImage MENU_BAR_SELECTED;

// Shared: grade panel (132 x 72, key 15), banners (69 x 17 and 90 x 17, opaque).
extern const StoredImage GRADE_PANEL;
extern const StoredImage RIGHT_BANNER;
extern const StoredImage WRONG_BANNER;

// Digit glyphs "0".."9", "+", "-", "*", "/", "=" (key 1); nullptr for any
// other character. Trace names are DIGIT_GLYPHS[c].
const StoredImage* digit_glyph(char c);

// Series and algorithm matching (key 23).
extern const StoredImage SERIES_BOX_NORMAL;    // 102 x 13
extern const StoredImage SERIES_BOX_SELECTED;  // 102 x 13
extern const StoredImage OP_BOX_NORMAL;        // 21 x 13
extern const StoredImage OP_BOX_SELECTED;      // 21 x 13

// Ordering (20 x 11, opaque).
extern const StoredImage ANSWER_BOX;
extern const StoredImage ANSWER_BOX_ACTIVE;

// Series completion (27 x 47, key 111).
extern const StoredImage NUMBER_BOX;

// Flowcharts.
extern const StoredImage TERMINAL_BLOCK;  // 42 x 19
extern const StoredImage PROCESS_BLOCK;   // 42 x 18
extern const StoredImage OUTPUT_BLOCK;    // 58 x 18
extern const StoredImage KEY_CAP;         // 17 x 15

}  // namespace assets
