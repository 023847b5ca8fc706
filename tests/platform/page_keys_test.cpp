// A web page's key-down events (KeyboardEvent.code and .key) as the PC
// keyboard delivered them: the same key table as the window, typed text
// from the layout.
#include <gtest/gtest.h>

#include "platform/browser/keys.h"

namespace platform {
namespace {

using K = KeyAction::Kind;
constexpr unsigned SHIFT = modifier::SHIFT, CTRL = modifier::CTRL, ALT = modifier::ALT,
                   NUM = modifier::NUM_LOCK;

TEST(PageKeys, FunctionArrowAndEditingKeysComeByCodeAndTextByKey) {
  const auto b = Keystroke::byte;
  const auto x = Keystroke::extended;
  struct Case {
    const char* code;
    const char* key;
    unsigned mods;
    K kind;
    Keystroke key_out;
    std::vector<std::uint8_t> typed;
  } const cases[] = {
      {"Enter", "Enter", 0, K::KEY, b(13), {}},
      {"NumpadEnter", "Enter", NUM, K::KEY, b(13), {}},
      {"Escape", "Escape", 0, K::KEY, b(27), {}},
      {"Backspace", "Backspace", 0, K::KEY, b(8), {}},
      {"Tab", "Tab", SHIFT, K::KEY, x(15), {}},
      {"F1", "F1", 0, K::KEY, x(59), {}},
      {"F10", "F10", ALT, K::KEY, x(68), {}},
      {"F12", "F12", 0, K::KEY, x(134), {}},
      {"ArrowUp", "ArrowUp", 0, K::KEY, x(72), {}},
      {"PageDown", "PageDown", 0, K::KEY, x(81), {}},
      {"Delete", "Delete", 0, K::KEY, x(83), {}},
      {"Numpad8", "ArrowUp", 0, K::KEY, x(72), {}},  // NumLock off: a cursor key
      {"Numpad8", "8", NUM, K::NONE, {}, {'8'}},     // NumLock on: the digit
      {"KeyX", "ч", ALT, K::KEY, x(45), {}},         // Alt+X under a Russian layout
      {"KeyF", "f", ALT, K::KEY, x(33), {}},
      {"F11", "F11", 0, K::TOGGLE_FULLSCREEN, {}, {}},
      {"Enter", "Enter", ALT, K::TOGGLE_FULLSCREEN, {}, {}},
      {"KeyQ", "й", 0, K::NONE, {}, {0xA9}},
      {"KeyZ", "Я", SHIFT, K::NONE, {}, {0x9F}},
      {"Backquote", "ё", 0, K::NONE, {}, {0xF1}},
      {"KeyQ", "q", 0, K::NONE, {}, {'q'}},
      {"Digit5", "5", 0, K::NONE, {}, {'5'}},
      {"Equal", "+", SHIFT, K::NONE, {}, {'+'}},
      {"Space", " ", 0, K::NONE, {}, {' '}},
      {"KeyC", "c", CTRL, K::NONE, {}, {}},  // Ctrl+C stays the browser's
      {"Digit1", "1", ALT, K::NONE, {}, {}},
      {"ShiftLeft", "Shift", SHIFT, K::NONE, {}, {}},
      {"Quote", "Dead", 0, K::NONE, {}, {}},
      {"KeyE", "€", 0, K::NONE, {}, {}},  // no CP866 code
  };
  for (const Case& c : cases) {
    const PageKey k = page_key_down(c.code, c.key, c.mods);
    EXPECT_EQ(k.action.kind, c.kind) << c.code << " " << c.key;
    EXPECT_EQ(k.action.key, c.key_out) << c.code << " " << c.key;
    EXPECT_EQ(k.typed, c.typed) << c.code << " " << c.key;
    EXPECT_EQ(k.taken(), c.kind != K::NONE || !c.typed.empty()) << c.code;
  }
}

TEST(PageKeys, EveryCodeOfTheTableNamesItsUsage) {
  EXPECT_EQ(usage_of_code("KeyA"), 4);
  EXPECT_EQ(usage_of_code("KeyZ"), 29);
  EXPECT_EQ(usage_of_code("ArrowUp"), 82);
  EXPECT_EQ(usage_of_code("NumpadDecimal"), 99);
  EXPECT_EQ(usage_of_code("Digit1"), std::nullopt);  // digits are typed text
  EXPECT_EQ(usage_of_code(""), std::nullopt);
}

}  // namespace
}  // namespace platform
