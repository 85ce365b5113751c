#pragma once
// A controller stick read as the d-pad: pushing it past the press threshold on one axis is one
// press that way, and another needs the stick to come back under the release threshold first,
// so a held stick or its jitter near the edge never repeats.
#include <optional>

#include "engine/Input.h"

namespace engine {

class StickArrows {
 public:
  static constexpr int Press = 16000;   // of SDL's -32768..32767 axis range
  static constexpr int Release = 8000;

  enum class Axis { X, Y };  // Y grows downwards, as controllers report it

  // The press this axis value makes, if any.
  std::optional<PadButton> Feed(Axis axis, int value);

 private:
  int _held[2] = {0, 0};  // per axis: -1, 0 or +1
};

}  // namespace engine
