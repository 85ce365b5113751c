#pragma once
// Named colours a palette setter can ask for. The numbers are stored in scene configuration, so
// they never change.
#include <cstdint>

namespace game {

enum class PaletteColor : int32_t {
  Background = 0,
  Primary = 1,
  Secondary = 2,
  Accent = 3,
  LightGray = 4,
  NeutralGray = 5,
  DarkGray = 6,
  Red = 7,
  Orange = 8,
  Yellow = 9,
  Green = 10,
  Cyan = 11,
  Blue = 12,
  Purple = 13,
  Pink = 14,
  Brown = 15,
  BGOutline = 16,
};

}  // namespace game
