#pragma once
// The statistics screen over the board (an opaque backdrop, the title, the rows of the record, a
// close button) and the small bar chart in the top bar that opens it.
#include "game/scene/SceneKit.h"

namespace game {

class GameButton;
class MenuManager;
class StatisticsDisplay;

class StatisticsScreen {
 public:
  static constexpr int Layer = 40;  // with the collection: above the board, the level screens and the settings
  struct Built {
    StatisticsDisplay* display = nullptr;
    GameButton* openButton = nullptr;
    GameButton* closeButton = nullptr;
  };
  static Built Build(const SceneKit& kit, MenuManager& menu);
};

}  // namespace game
