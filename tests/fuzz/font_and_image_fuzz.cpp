// Fuzzes the parts that read bytes from outside: a font handed to
// register_font (then drawn and measured) and an image header and pixels,
// blitted whole and in parts. Run it with -max_len=70000 so that images of
// the screen's size are tried too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "support/testing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = false;
  if (!started) {
    platform::testkit::start_headless_for_tests();
    gfx::enter_graphics_mode();
    started = true;
  }
  gfx::reset_text_state();
  const std::vector<std::uint8_t> bytes(data, data + size);  // exact bounds for the sanitizer
  if (gfx::register_font(bytes) == 1) {
    for (int size4 : {4, 8, 40}) {
      gfx::set_text_style(1, 0, static_cast<std::uint16_t>(size4));
      gfx::set_text_align(1, 1);
      std::string_view text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
      gfx::draw_text_at(160, 100, text);
      (void)gfx::text_width(text);
    }
  }
  gfx::blit_image(static_cast<std::uint16_t>(size % 330), static_cast<std::uint16_t>(size % 210),
                  bytes, 5);
  gfx::blit_image(0, 0, bytes, gfx::COLOR_KEY_NONE);
  gfx::blit_image_part(10, 10, 0, 0, 400, 300, bytes);
  // The largest part of a 255 x 255 image (and more: the part's own size
  // overflows the 16-bit count of bytes).
  gfx::blit_image_part(static_cast<std::uint16_t>(size % 64), 0, 0, 0, 255, 255, bytes);
  return 0;
}
