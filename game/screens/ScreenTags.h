#pragma once
// What a screen on the stack counts as, for the game's read-only flags (MenuManager::InMenu,
// GameLoseManager::InGameLost, GachaOpenManager::InGachaOpen). Low bits are the game's; the SDK
// allocates its own from bit 16.
#include <cstdint>

namespace game {

struct ScreenTags {
  static constexpr uint32_t Menu = 1u << 0;
  static constexpr uint32_t GameLost = 1u << 1;
  static constexpr uint32_t GachaOpen = 1u << 2;
  static constexpr uint32_t Pause = 1u << 3;  // counts as a menu, outside the menu flow
};

}  // namespace game
