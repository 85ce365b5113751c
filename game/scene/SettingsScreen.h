#pragma once
// The settings panel as a screen over the board, and the gear in the top bar that opens it.
#include "game/scene/SceneKit.h"

namespace game {

class GameButton;
class SettingsManager;
class SettingsPanel;
class CustomFont;

class SettingsScreen {
 public:
  struct Built {
    SettingsPanel* panel = nullptr;
    GameButton* gear = nullptr;
  };
  static Built Build(const SceneKit& kit, SettingsManager& settings, engine::FontId iconFont,
                     std::shared_ptr<const CustomFont> digits);
};

}  // namespace game
