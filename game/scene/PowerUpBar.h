#pragma once
// Gives the bottom bar's three power-up buttons their life: a count badge on each, the greying of
// a button that would do nothing, the line a hint says when no move wins, and the power-ups
// component that acts on presses (and on the lost prompt's own Undo).
#include <array>

#include "engine/Fonts.h"
#include "game/scene/SceneKit.h"

namespace game {

class BoardBuilder;
class BoardInput;
class GameButton;
class PowerUps;

class PowerUpBar {
 public:
  static constexpr float BadgeSize = 0.5f;
  static PowerUps& Build(const SceneKit& kit, const std::array<GameButton*, 3>& buttons,
                         const std::array<GameButton*, 2>& lostUndo,
                         BoardBuilder& builder, BoardInput& input, engine::Transform* handRoot);
};

}  // namespace game
