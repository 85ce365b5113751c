#pragma once
// Arithmetic on stored numbers that a hand edit or years of play may have taken to the end of their
// type: a lifetime counter stops at its maximum, and the time between two timestamps is computed
// without overflow (clamped to what the type holds), so no stored value makes the game misbehave.
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

class Saturating {
 public:
  template <class I>
  static constexpr I Add(I a, I b) {
    static_assert(std::is_integral_v<I>);
    I out{};
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
  }
  template <class I>
  static constexpr I Sub(I a, I b) {
    static_assert(std::is_integral_v<I>);
    I out{};
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
  }
  template <class I>
  static constexpr void Increment(I& value) {
    value = Add(value, I{1});
  }
};

}  // namespace engine
