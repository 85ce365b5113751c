#pragma once
// Colours of the settings screen and the interface panels, asked for by their own setters.
#include <cstdint>

namespace game {

enum class PaletteSettingsUIColor : int32_t {
  Background = 0,
  Button = 1,
  ButtonSecondary = 2,
  Text = 3,
  Accent = 4,
  AccentContrast = 5,
  UIBackground = 6,
  UIPrimary = 7,
  UISecondary = 8,
};

}  // namespace game
