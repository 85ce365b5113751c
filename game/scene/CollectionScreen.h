#pragma once
// The collection screen over the board: an opaque backdrop, the title and the owned / total count,
// the grid of every catalogue icon (fitted to the screen), and a close button; and, for now, the
// grid button at the top left of play that opens it.
#include <memory>

#include "game/capsules/CollectionSettings.h"
#include "game/scene/SceneKit.h"

namespace game {

class CollectionDisplay;
class GameButton;
class IconAtlas;
class MenuManager;
class TileLookupSettings;

class CollectionScreen {
 public:
  static constexpr int Layer = 40;  // above the board, the hand, the level screens and the settings
  struct Built {
    CollectionDisplay* display = nullptr;
    GameButton* openButton = nullptr;
    GameButton* closeButton = nullptr;
  };
  static Built Build(const SceneKit& kit, MenuManager& menu, const IconAtlas& atlas,
                     std::shared_ptr<TileLookupSettings> catalogue, const CollectionSettings& settings,
                     engine::FontId iconFont, bool fastAnimations);
};

}  // namespace game
