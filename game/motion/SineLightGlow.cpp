/*
 * Recomputes the scale from absolute game time on each Update, so it stores no phase that could
 * drift.
 */
#include "game/motion/SineLightGlow.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/motion/SineLookupTable.h"

namespace game {

void SineLightGlow::Update() {
  const float s = basesCale + amplitude * SineLookupTable::GetSineValue(static_cast<float>(static_cast<double>(frequency) * time().time()));
  transform().localScale = {s, s, s};
}

}  // namespace game
