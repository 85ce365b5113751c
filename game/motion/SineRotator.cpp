/*
 * Sets the rotation outright from game time on each Update, so changing frequency midway makes the
 * swing jump.
 */
#include "game/motion/SineRotator.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/motion/SineLookupTable.h"

namespace game {

void SineRotator::Update() {
  const float phase = static_cast<float>(static_cast<double>(frequency) * time().time());
  transform().SetRotation(baseAngle + amplitude * SineLookupTable::GetSineValue(phase));
}

}  // namespace game
