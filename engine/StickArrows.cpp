#include "engine/StickArrows.h"

namespace engine {

std::optional<PadButton> StickArrows::Feed(Axis axis, int value) {
  int& held = _held[axis == Axis::X ? 0 : 1];
  if (held != 0) {
    // Still pushed that way (or already across the middle): only a return frees it.
    if (value * held > Release) return std::nullopt;
    held = 0;
  }
  if (value > -Press && value < Press) return std::nullopt;
  held = value > 0 ? 1 : -1;
  if (axis == Axis::X) return held > 0 ? PadButton::Right : PadButton::Left;
  return held > 0 ? PadButton::Down : PadButton::Up;
}

}  // namespace engine
