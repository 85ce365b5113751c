#pragma once
// The screens a finished level opens, as the board builder sees them; the menu manager above play
// implements it.
#include <cstdint>

namespace game {

class LevelScreens {
 public:
  virtual ~LevelScreens() = default;
  virtual void DisplayLevelComplete(int32_t totalMatches, bool delay, bool willClaim) = 0;
};

}  // namespace game
