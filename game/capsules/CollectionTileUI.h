#pragma once
// One cell of the collection grid: the icon as a tile outside play, a rarity badge when the icon
// is still missing, and an info card (name, rarity, level) that opens when the cell is pressed.
// Opening lifts the tile to the display's viewing position above the grid; closing puts it back.
//
// The card's objects stay inactive while it is closed, so a closed card costs nothing per frame.
#include <array>
#include <cstdint>
#include <utility>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "game/catalogue/TileIcon.h"
#include "game/catalogue/TileRarity.h"
#include "game/palette/PaletteColor.h"

namespace game {

class CollectionDisplay;
class GameButton;
class IconAtlas;
class Mover;
class Puffer;
class TileDisplay;
class TileIconData;

class CollectionTileUI : public engine::Component {
 public:
  static constexpr int32_t GridSortingOrder = -5;
  static constexpr int32_t OpenSortingOrder = 0;

  CollectionTileUI() { SetReceivesFrameCalls(false); }
  Mover* mover = nullptr;
  TileDisplay* tile = nullptr;
  Puffer* extraUIPuffer = nullptr;
  engine::TextRenderer* iconNameTextbox = nullptr;
  engine::TextRenderer* levelTextbox = nullptr;
  engine::TextRenderer* rarityTextbox = nullptr;
  engine::SpriteRenderer* rarityInfoFill = nullptr;
  engine::SpriteRenderer* rarityInfoOutline = nullptr;
  engine::SpriteRenderer* raritySROptional = nullptr;
  engine::SpriteRenderer* raritySROutline = nullptr;
  engine::SpriteRenderer* outlineSR = nullptr;
  engine::SpriteRenderer* cardVeil = nullptr;  // dims the grid behind an open card (one for all cells)
  static constexpr float CardVeilAlpha = 0.65f;
  std::array<PaletteColor, TileRarityCount> rarityColors{PaletteColor::NeutralGray, PaletteColor::Blue,
                                                          PaletteColor::Purple, PaletteColor::Orange};
  GameButton* gameButton = nullptr;
  const IconAtlas* atlas = nullptr;  // the badge sprites

  TileDisplay* Display() const { return tile; }
  int32_t Index() const { return _index; }
  engine::Vec3 InitPosition() const { return _initPosition; }

  void PressCollectionButton();
  void RegisterCollectionManager(CollectionDisplay* collectionDisplay, int32_t index, engine::Vec3 initLocalPosition);
  void SetButtonActive(bool isActive);
  void OpenExtraInfo(const TileIconData& data, engine::Vec3 targetPosition);
  void CloseExtraInfo();
  // The card closed and the tile in its cell at once, without animation.
  void ResetCard();
  void SetRarityDisplay(TileRarity rarity, bool isHidden);
  // "Lv.3", "Lv.1" or "?": the level line of an icon with that record.
  static std::string LevelText(bool owned, int32_t duplicates);

 private:
  engine::Routine HideCardWhenOut();
  void SetBadge(engine::SpriteRenderer* sr, SpriteId id);
  void ShowVeil(bool shown);
  void RefreshBadges();
  CollectionDisplay* _collectionManager = nullptr;
  int32_t _index = -1;
  engine::Vec3 _initPosition{0, 0, 0};
  engine::RoutineHandle _hideCard;
  // The badge renderers and the atlas ids they show, taken again when the atlas is baked anew.
  std::array<std::pair<engine::SpriteRenderer*, SpriteId>, 4> _badges{};
  engine::Delegate<>::Subscription _rebaked;
  bool _veilShown = false;
};

}  // namespace game
