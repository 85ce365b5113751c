/*
 * Turns an angle into an index into a sine table that is built once, on the first lookup.
 */
#include "game/motion/SineLookupTable.h"

#include <cmath>

namespace game {

const std::array<float, SineLookupTable::Size>& SineLookupTable::SineValues() {
  static const std::array<float, Size> table = [] {
    std::array<float, Size> t{};
    for (int i = 0; i < Size; ++i) t[static_cast<size_t>(i)] = static_cast<float>(std::sin(i / 10.0 * M_PI / 180.0));
    return t;
  }();
  return table;
}

float SineLookupTable::GetSineValue(float angle) {
  if (!std::isfinite(angle)) return SineValues()[0];
  float r = std::fmod(angle, 360.0f);
  if (r < 0) r += 360.0f;
  // Rounds down to the tenth below: -30 wraps to 330, index 3300, which holds -0.5, and 12.39
  // reads the entry for 12.3.
  int i = static_cast<int>(std::floor(r * 10.0f));
  // A tiny negative remainder plus 360 rounds to 360 itself: that is entry 0 again.
  i %= Size;
  if (i < 0) i += Size;
  return SineValues()[static_cast<size_t>(i)];
}

}  // namespace game
