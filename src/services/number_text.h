// A number ("224") or an operation ("*2") held as text in 4 bytes: a length
// byte and room for three CP866 characters; only the first `length` of them
// belong to the value. Shared by the series and the matching exercises.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace services {

struct NumberText {
  std::uint8_t length;
  std::array<char, 3> chars;

  constexpr std::string_view text() const { return {chars.data(), length}; }
};
static_assert(sizeof(NumberText) == 4);

// For tables written as readable texts: a text too long stops the build.
consteval NumberText number_text(std::string_view s) {
  if (s.size() > 3) throw "a NumberText holds at most three characters";
  NumberText t{static_cast<std::uint8_t>(s.size()), {}};
  for (std::size_t i = 0; i < s.size(); ++i) t.chars[i] = s[i];
  return t;
}

}  // namespace services
