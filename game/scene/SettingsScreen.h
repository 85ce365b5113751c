#pragma once
// The settings panel as a screen over the board, fitted to the safe area, and the gear that opens
// it (the play screen's layout puts it at the bottom bar's right end).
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
