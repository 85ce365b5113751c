#pragma once
// sin() of whole tenths of a degree, for objects that swing or breathe every frame.
#include <array>

namespace game {

class SineLookupTable {
 public:
  static constexpr int Size = 3600;
  // Entry i = sin(i / 10 degrees), filled on first use.
  static const std::array<float, Size>& SineValues();
  // The table entry for `angle` degrees, wrapped into 0..360; never reads past the end, and a
  // non-finite angle reads entry 0.
  static float GetSineValue(float angle);
};

}  // namespace game
