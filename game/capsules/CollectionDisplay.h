#pragma once
// The collection screen: every catalogue icon in a grid (owned ones in colour, missing ones greyed
// with their rarity badge), headed by the owned / total count. Pressing an icon lifts it to the
// viewing position with its info card; the next pointer-down anywhere closes the card. At most
// one card is open, and while it is, no cell answers.
//
// A screen on the stack while open (a menu in the Collection state): Open() puts it on top and
// slides it in, Close() takes only its own entry off and slides it out, so the screen it was
// opened over (play, or the level-end panel) is back as it was. The grid is built once at the
// first frame; the looks are refreshed at every opening, so icons won since show.
//
// The component lives on an object that stays active; the screen's objects hang under `screen`.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/LayoutReporter.h"
#include "engine/Math.h"
#include "engine/Overlay.h"
#include "engine/TextRenderer.h"
#include "game/capsules/CollectionSettings.h"
#include "game/screens/MenuScreen.h"

namespace QIV::EngineHelpers {
class AspectRatioManager;
class SoundGroup;
}

namespace game {

class AspectRatioBoardFitter;
class CollectionTileUI;
class Mover;
class TileLookupSettings;

class CollectionDisplay : public engine::Component, public engine::LayoutReporter {
 public:
  // While open: "band CollectionGrid", the cells' rectangle, for test drivers.
  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;
  static constexpr float HiddenX = 60;
  static constexpr float MaxGrow = 1.5f;  // a re-flowed grid's cells, at most, to their configured size

  engine::Overlay* screen = nullptr;
  engine::Transform* holder = nullptr;
  Mover* mover = nullptr;
  AspectRatioBoardFitter* holderResizer = nullptr;
  // Re-fits the screen once the grid is refreshed.
  QIV::EngineHelpers::AspectRatioManager* arManager = nullptr;
  CollectionSettings::Dimensions displayDimensions;  // columns, rows
  engine::Vec2 spacePerIcon{1.2f, 1.2f};
  // Makes one cell under the holder (the configured template's copy).
  std::function<CollectionTileUI&(engine::Transform& holder)> makeCell;
  std::shared_ptr<TileLookupSettings> tileLookup;
  engine::Vec2 viewPosition{0, -3};
  engine::TextRenderer* countText = nullptr;
  const QIV::EngineHelpers::SoundGroup* openSound = nullptr;
  const QIV::EngineHelpers::SoundGroup* closeSound = nullptr;
  // Told when the screen has opened or closed.
  std::function<void(bool)> onOpenChanged;

  void Open();
  void Close();
  bool IsOpen() const { return _open; }

  void SetViewActive(bool isActive);
  void PressButton(int32_t index);
  void CreateBoard();
  void UpdateView();
  void SetButtonsActive(bool areActive);
  void CloseActiveOpen();

  int32_t ActiveOpen() const { return _activeOpen; }
  const std::vector<CollectionTileUI*>& Tiles() const { return _tiles; }
  // Rows the grid needs so every icon has a cell: at least ceil(icons / columns).
  int32_t Rows() const;
  // The local position of cell i in the holder.
  engine::Vec3 CellPosition(int32_t i) const;
  // Lays the cells out in the number of columns (the configured ones or more) that draws them
  // largest in a room of that size in the holder's parent's units, and fits the holder to it.
  void Reflow(float roomWidth, float roomHeight);
  int32_t Columns() const { return _columns > 0 ? _columns : displayDimensions.x > 0 ? displayDimensions.x : 1; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine HideWhenOut();
  int32_t _columns = 0;  // none: the configured ones
  int32_t _activeOpen = -1;
  int32_t _unlockedCount = 0;  // as the last UpdateView read it
  std::vector<CollectionTileUI*> _tiles;
  bool _open = false;
  bool _built = false;
  engine::RoutineHandle _hide;
};

}  // namespace game
