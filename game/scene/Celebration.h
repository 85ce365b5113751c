#pragma once
// The row of stars that turns over above the title when a level is won.
#include "game/scene/SceneKit.h"

namespace game {

class LevelCompleteAnimation;

class Celebration {
 public:
  static LevelCompleteAnimation& Build(const SceneKit& kit, bool fastAnimations);
};

}  // namespace game
