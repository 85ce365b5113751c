#include "game/capsules/CollectionDisplay.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/ScreenStack.h"
#include "game/capsules/CollectionTileUI.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/input/InputManager.h"
#include "game/motion/Mover.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "game/screens/MenuFlow.h"
#include "game/screens/ScreenTags.h"
#include "sdk/enginehelpers/SoundGroup.h"

namespace game {

int32_t CollectionDisplay::Rows() const {
  const int32_t count = tileLookup ? tileLookup->Count() : 0;
  const int32_t needed = (count + Columns() - 1) / Columns();
  return _columns > 0 ? needed : std::max(displayDimensions.y, needed);
}

void CollectionDisplay::Reflow(float roomWidth, float roomHeight) {
  const int32_t count = tileLookup ? tileLookup->Count() : 0;
  const int32_t configured = displayDimensions.x > 0 ? displayDimensions.x : 1;
  if (count <= 0 || !(roomWidth > 0) || !(roomHeight > 0) || spacePerIcon.x <= 0 || spacePerIcon.y <= 0) return;
  // The configured columns unless more draw the cells at least a tenth larger; of those that draw
  // them equally large (at most MaxGrow times their size), the fewest.
  const auto cellSize = [&](int32_t columns, int32_t rows) {
    return std::min({MaxGrow, roomWidth / (spacePerIcon.x * static_cast<float>(columns)),
                     roomHeight / (spacePerIcon.y * static_cast<float>(rows))});
  };
  const float configuredSize = cellSize(configured, std::max(displayDimensions.y, (count + configured - 1) / configured));
  int32_t best = 0;
  float bestSize = configuredSize * 1.1f;
  for (int32_t c = configured + 1; c <= count; ++c) {
    const float size = cellSize(c, (count + c - 1) / c);
    if (size > bestSize) best = c, bestSize = size;
  }
  if (best != _columns) {
    _columns = best;
    for (size_t i = 0; i < _tiles.size(); ++i) {
      const engine::Vec3 at = CellPosition(static_cast<int32_t>(i));
      _tiles[i]->RegisterCollectionManager(this, static_cast<int32_t>(i), at);
      if (static_cast<int32_t>(i) != _activeOpen) _tiles[i]->transform().localPosition = at;
    }
  }
  if (holderResizer) {
    holderResizer->maxParentX = roomWidth;
    holderResizer->growTo = _columns > 0 ? MaxGrow : 1;
    holderResizer->SetContentSize(spacePerIcon.x * static_cast<float>(Columns()),
                                  spacePerIcon.y * static_cast<float>(Rows()));
    holderResizer->UpdateAspectRatio(false);
  }
}

// Columns are centred on x 0 and rows run down from y 0. With 4 columns 2 units apart, x goes from
// -3 to 3.
engine::Vec3 CollectionDisplay::CellPosition(int32_t i) const {
  const int32_t columns = Columns();
  const float w = spacePerIcon.x * static_cast<float>(columns);
  return {spacePerIcon.x * static_cast<float>(i % columns) - (w / 2 - spacePerIcon.x / 2),
          -spacePerIcon.y * static_cast<float>(i / columns) - spacePerIcon.y / 2, 0};
}

void CollectionDisplay::Start() {
  _activeOpen = -1;
  CreateBoard();
  UpdateView();
}

void CollectionDisplay::CreateBoard() {
  // Returning before _built is set lets a later call build the grid once the lookup, holder and
  // factory are all there.
  if (_built || !tileLookup || !holder || !makeCell) return;
  _built = true;
  _tiles.clear();
  _tiles.reserve(static_cast<size_t>(tileLookup->Count()));
  for (int32_t i = 0; i < tileLookup->Count(); ++i) {
    CollectionTileUI& cell = makeCell(*holder);
    const engine::Vec3 at = CellPosition(i);
    cell.RegisterCollectionManager(this, i, at);
    cell.transform().localPosition = at;
    _tiles.push_back(&cell);
  }
}

void CollectionDisplay::UpdateView() {
  if (!tileLookup) return;
  // Counted afresh on each refresh; SetViewActive shows the result.
  _unlockedCount = 0;
  for (size_t i = 0; i < _tiles.size(); ++i) {
    const TileIconData& entry = tileLookup->GetAtIndex(static_cast<int32_t>(i));
    const bool hidden = !entry.IsUnlocked();  // one store read per icon, counted on the way
    if (!hidden) ++_unlockedCount;
    CollectionTileUI& cell = *_tiles[i];
    if (TileDisplay* tile = cell.Display()) {
      tile->SetNonGameplayDisplay(entry, hidden);
      tile->SetSortingOrder(CollectionTileUI::GridSortingOrder);
    }
    cell.SetRarityDisplay(entry.rarity, hidden);
  }
  // Every icon has a cell on screen: the fitter sees all the rows the grid needs, however few the
  // configuration names.
  if (holderResizer) {
    // The content size has to be set before the fitter updates, which works from it.
    holderResizer->SetContentSize(spacePerIcon.x * static_cast<float>(Columns()),
                                  spacePerIcon.y * static_cast<float>(Rows()));
    holderResizer->UpdateAspectRatio(false);
  }
  if (arManager) arManager->UpdateAspectRatio();
}

void CollectionDisplay::Update() {
  if (!_open) return;
  // While the screen is open, a press anywhere puts an open card back; with none open,
  // CloseActiveOpen does nothing.
  if (InputManager::GetDown()) {
    SetButtonsActive(true);
    CloseActiveOpen();
  }
}

void CollectionDisplay::SetButtonsActive(bool areActive) {
  for (CollectionTileUI* cell : _tiles) cell->SetButtonActive(areActive);
}

void CollectionDisplay::CloseActiveOpen() {
  if (_activeOpen < 0) return;
  if (static_cast<size_t>(_activeOpen) < _tiles.size()) _tiles[static_cast<size_t>(_activeOpen)]->CloseExtraInfo();
  // Back to -1 so that a repeated call returns early and the sound plays once per card.
  _activeOpen = -1;
  SetButtonsActive(true);
  if (closeSound) closeSound->PlayRandom();
}

void CollectionDisplay::SetViewActive(bool isActive) {
  SetButtonsActive(isActive);
  if (!isActive) {
    if (mover) mover->SetPosition({HiddenX, 0, 0}, false, false);
    return;
  }
  // Must come before the count text, which reads the _unlockedCount computed here.
  UpdateView();
  CloseActiveOpen();
  if (mover) mover->SetPosition({0, 0, 0}, false, false);
  if (countText && tileLookup) {
    countText->text = std::to_string(_unlockedCount) + "/" + std::to_string(tileLookup->Count());
  }
}

void CollectionDisplay::PressButton(int32_t index) {
  // Presses are ignored while a card is open, so a second card cannot replace the first without
  // closing it.
  if (_activeOpen >= 0 || index < 0 || static_cast<size_t>(index) >= _tiles.size() || !tileLookup) return;
  _activeOpen = index;
  _tiles[static_cast<size_t>(index)]->OpenExtraInfo(tileLookup->GetAtIndex(index), {viewPosition.x, viewPosition.y, 0});
  if (openSound) openSound->PlayRandom();
  SetButtonsActive(false);
}

void CollectionDisplay::Open() {
  if (_open || !MenuFlow::Shared().Apply(MenuEvent::OpenCollection)) return;
  _open = true;
  StopRoutine(_hide);
  CreateBoard();  // in case the first frame has not come yet
  if (screen) screen->Show();
  SetViewActive(true);
  if (onOpenChanged) onOpenChanged(true);
}

void CollectionDisplay::Close() {
  if (!_open) return;
  _open = false;
  // Only its own entry leaves the stack: the screen under it is as it was.
  if (screen) engine::ScreenStack::Shared().Remove(screen);
  MenuFlow::Shared().Apply(MenuEvent::CloseCollection);
  const int32_t open = _activeOpen;
  _activeOpen = -1;
  SetViewActive(false);
  // A card left open goes back at once: the next opening starts from the grid.
  if (open >= 0 && static_cast<size_t>(open) < _tiles.size()) _tiles[static_cast<size_t>(open)]->ResetCard();
  _hide = StartRoutine(HideWhenOut());
  if (onOpenChanged) onOpenChanged(false);
}

// Keeps the screen visible until the slide out has finished; without a mover there is nothing to
// wait for.
engine::Routine CollectionDisplay::HideWhenOut() {
  while (mover && mover->Moving()) co_await engine::NextFrame{};
  if (screen) screen->SetVisible(false);
}

void CollectionDisplay::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  if (!_open || !holder) return;
  const engine::Vec2 scale = holder->lossyScale();
  const engine::Vec3 top = holder->position();
  const float w = spacePerIcon.x * static_cast<float>(Columns()) * scale.x;
  const float h = spacePerIcon.y * static_cast<float>(Rows()) * scale.y;
  out.push_back({"band", "CollectionGrid", {top.x - w / 2, top.y - h, w, h}, true});
}

void CollectionDisplay::OnDestroy() {
  // Covers being destroyed while open, when Close has not taken the screen off the shared stack.
  if (screen) engine::ScreenStack::Shared().Remove(screen);
}

}  // namespace game
