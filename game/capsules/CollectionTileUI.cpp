#include "game/capsules/CollectionTileUI.h"

#include "engine/Translate.h"
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/art/IconAtlas.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/catalogue/TileIconData.h"
#include "game/catalogue/TileLookup.h"
#include "game/display/TileDisplay.h"
#include "game/input/GameButton.h"
#include "game/motion/Mover.h"
#include "game/motion/Puffer.h"
#include "game/palette/PaletteManager.h"

namespace game {

namespace {
// The rarity names shown on the card and the capsule screen (TileRarityNames), for the message
// template; they are looked up by their English name where shown.
[[maybe_unused]] constexpr const char* kRarityTexts[] = {engine::N_("Common"), engine::N_("Rare"),
                                                         engine::N_("Epic"), engine::N_("Legendary")};
}  // namespace

namespace {
PaletteColor ColorOf(const std::array<PaletteColor, TileRarityCount>& colors, TileRarity rarity) {
  const int i = static_cast<int>(rarity);
  return i >= 0 && i < TileRarityCount ? colors[static_cast<size_t>(i)] : PaletteColor::Primary;
}
}  // namespace

void CollectionTileUI::SetBadge(engine::SpriteRenderer* sr, SpriteId id) {
  if (!sr || !atlas) return;
  sr->sprite = atlas->SpriteFor(id);
  for (auto& badge : _badges) {
    if (badge.first == sr || !badge.first) {
      badge = {sr, id};
      break;
    }
  }
  if (!_rebaked.Active()) _rebaked = atlas->OnRebaked([this] { RefreshBadges(); });
}

void CollectionTileUI::RefreshBadges() {
  for (const auto& [sr, id] : _badges) {
    if (sr) sr->sprite = atlas->SpriteFor(id);
  }
}

void CollectionTileUI::PressCollectionButton() {
  if (_collectionManager) _collectionManager->PressButton(_index);
}

void CollectionTileUI::RegisterCollectionManager(CollectionDisplay* collectionDisplay, int32_t index,
                                                 engine::Vec3 initLocalPosition) {
  _collectionManager = collectionDisplay;
  _index = index;
  _initPosition = initLocalPosition;
}

void CollectionTileUI::SetButtonActive(bool isActive) {
  if (gameButton) gameButton->IsActive = isActive;
}

std::string CollectionTileUI::LevelText(bool owned, int32_t duplicates) {
  if (duplicates > 0) {
    const int64_t level = int64_t{duplicates} + 1;
    return engine::trn("Lv.{0}", "Lv.{0}", level);
  }
  return owned ? engine::trn("Lv.{0}", "Lv.{0}", 1) : "?";
}

void CollectionTileUI::OpenExtraInfo(const TileIconData& data, engine::Vec3 targetPosition) {
  const Palette& p = PaletteManager::CurrentPalette();
  const TileUnlockData record = data.GetUnlockData();
  const bool owned = record.unlocked;
  if (tile) tile->SetSortingOrder(OpenSortingOrder);
  if (rarityInfoFill) rarityInfoFill->color = p.GetColor(ColorOf(rarityColors, data.rarity));
  SetBadge(rarityInfoFill, TileLookup::RarityToSprite(data.rarity));
  if (rarityInfoOutline) rarityInfoOutline->color = p.Primary;
  SetBadge(rarityInfoOutline, TileLookup::RarityToOutlineSprite(data.rarity));
  if (rarityTextbox) {
    rarityTextbox->color = p.Primary;
    rarityTextbox->text = engine::tr(std::string(TileRarityName(data.rarity)).c_str());
  }
  if (iconNameTextbox) {
    iconNameTextbox->color = p.Primary;
    iconNameTextbox->text = owned ? "<b>" + std::string(engine::tr(data.keyName.c_str())) + "</b>" : "<b>?????" "</b>";
  }
  if (outlineSR) outlineSR->color = p.Primary;
  if (cardVeil) {
    cardVeil->color = p.Background;
    cardVeil->color.a = CardVeilAlpha;
    ShowVeil(true);
  }
  if (levelTextbox) {
    levelTextbox->color = owned || !tile ? p.Primary : tile->GetHiddenColor();
    levelTextbox->text = LevelText(owned, record.duplicates);
  }
  if (extraUIPuffer) {
    StopRoutine(_hideCard);
    extraUIPuffer->gameObject().SetActive(true);
    extraUIPuffer->PuffIn(0);
  }
  if (mover) mover->SetPosition(targetPosition, false, true);
}

void CollectionTileUI::CloseExtraInfo() {
  ShowVeil(false);
  if (extraUIPuffer && extraUIPuffer->gameObject().activeSelf()) {
    extraUIPuffer->PuffOut(0);
    StopRoutine(_hideCard);
    _hideCard = StartRoutine(HideCardWhenOut());
  }
  if (tile) tile->SetSortingOrder(GridSortingOrder);
  if (mover) mover->SetPosition(_initPosition, false, true);
}

void CollectionTileUI::ResetCard() {
  StopRoutine(_hideCard);
  ShowVeil(false);
  if (extraUIPuffer) {
    extraUIPuffer->StopPuffing();
    extraUIPuffer->SetScale(0);
    extraUIPuffer->gameObject().SetActive(false);
  }
  if (tile) tile->SetSortingOrder(GridSortingOrder);
  if (mover) mover->SetPosition(_initPosition, true, true);
  transform().localScale = {1, 1, 1};
}

// The veil is the page's, shared by every cell: it covers the view and a unit more each way.
void CollectionTileUI::ShowVeil(bool shown) {
  if (!cardVeil) return;
  if (!shown) {
    // Another cell's card may have taken the veil meanwhile (a touch closes one, opens the next).
    if (cardVeil->gameObject().activeSelf() && _veilShown) cardVeil->gameObject().SetActive(false);
    _veilShown = false;
    return;
  }
  _veilShown = true;
  cardVeil->gameObject().SetActive(true);
  const engine::Transform* page = cardVeil->transform().parent();
  const engine::Vec2 scale = page ? page->lossyScale() : engine::Vec2{1, 1};
  if (scale.x <= 0 || scale.y <= 0) return;
  const engine::Camera& cam = scene().camera();
  cardVeil->size = {(2 * cam.HalfWidth() + 2) / scale.x, (2 * cam.orthographicSize + 2) / scale.y};
  const engine::Vec2 centre = page ? page->InverseTransformPoint(cam.position) : cam.position;
  cardVeil->transform().localPosition = {centre.x, centre.y, 0};
}

// Keeps the card active until its puff-out ends; deactivating it at once would cut the animation
// off.
engine::Routine CollectionTileUI::HideCardWhenOut() {
  while (extraUIPuffer && extraUIPuffer->Running()) co_await engine::NextFrame{};
  if (extraUIPuffer) extraUIPuffer->gameObject().SetActive(false);
}

void CollectionTileUI::SetRarityDisplay(TileRarity rarity, bool isHidden) {
  const Palette& p = PaletteManager::CurrentPalette();
  if (raritySROptional) {
    raritySROptional->color = p.GetColor(ColorOf(rarityColors, rarity));
    SetBadge(raritySROptional, TileLookup::RarityToSprite(rarity));
    raritySROptional->gameObject().SetActive(isHidden);
  }
  if (raritySROutline) {
    SetBadge(raritySROutline, TileLookup::RarityToOutlineSprite(rarity));
    raritySROutline->color = tile ? tile->GetHiddenColor() : p.NeutralGray;
    raritySROutline->gameObject().SetActive(isHidden);
  }
}

}  // namespace game
