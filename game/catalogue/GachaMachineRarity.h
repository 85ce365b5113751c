#pragma once
// The three capsule machines a player can earn; each has its own icon-rarity odds.
#include <cstdint>

namespace game {

enum class GachaMachineRarity : int32_t { Common = 0, Rare = 1, Epic = 2 };

}  // namespace game
