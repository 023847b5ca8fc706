// The wrong answers an exercise has counted, in the width its record gives
// the count (8 bits for the ordering exercise, 16 for the others).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace services {

template <typename Bits>
class ErrorCount {
  static_assert(std::is_integral_v<Bits> && sizeof(Bits) <= sizeof(std::int16_t));

 public:
  // A count never wraps round to a small number, which would read as a good
  // grade: it stops at the largest value its bits hold and show_grade shows.
  static constexpr Bits STOP = static_cast<Bits>(
      std::min<long>(std::numeric_limits<Bits>::max(), std::numeric_limits<std::int16_t>::max()));

  constexpr ErrorCount() = default;
  constexpr explicit ErrorCount(Bits count) : count_(std::min(count, STOP)) {}

  constexpr void add_one() {
    if (count_ < STOP) ++count_;
  }
  constexpr void reset() { count_ = 0; }
  // As show_grade takes it.
  constexpr std::int16_t value() const { return static_cast<std::int16_t>(count_); }

  constexpr bool operator==(const ErrorCount&) const = default;

 private:
  Bits count_ = 0;
};

}  // namespace services
