/*
 * Keeps up to three sprites in step as one panel: size, sorting and colour are each pushed to
 * whichever sprites are set. Awake registers the panel with the palette manager and Start pulls
 * the current palette once. Field edits reach the sprites only through the update methods.
 */
#include "game/shapes/OutlineRect.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "game/palette/PaletteManager.h"

namespace game {

OutlineRect::~OutlineRect() {
  // Acts only when OnDestroy has not already unregistered the panel and cleared the flag.
  if (_registered) PaletteManager::UnregisterPaletteSetter(this);
}

void OutlineRect::Awake() {
  PaletteManager::RegisterPaletteSetter(this);
  _registered = true;
  if (dropShadowSR) dropShadowSR->gameObject().SetActive(useDropShadow);
}

void OutlineRect::Start() { UpdatePalette(PaletteManager::CurrentPalette()); }

void OutlineRect::OnDestroy() {
  if (_registered) PaletteManager::UnregisterPaletteSetter(this);
  _registered = false;
}

// Without a fill sprite this is baseSize, not the last size set.
engine::Vec2 OutlineRect::Size() const { return fillSR ? fillSR->size : baseSize; }

void OutlineRect::UpdateSizeImmediate(engine::Vec2 size) {
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  size = {finite(size.x), finite(size.y)};
  // The thickness is added once per axis, so each side gets half: 1 with 0.1 gives 1.1, a border
  // of 0.05.
  const engine::Vec2 grown = size + engine::Vec2{outlineThickness, outlineThickness};
  if (fillSR) fillSR->size = size;
  if (outlineSR) outlineSR->size = grown;
  if (dropShadowSR) dropShadowSR->size = grown;
}

engine::Vec2 OutlineRect::LocalTouchPosition(engine::Vec2 touchPosition) const {
  return transform().InverseTransformPoint(touchPosition);
}

bool OutlineRect::OverlapPoint(engine::Vec2 touchPosition) const {
  const engine::Vec2 q = LocalTouchPosition(touchPosition);
  // Touches count on the outline too: an outline 1.1 wide accepts x strictly between -0.55 and
  // 0.55.
  const engine::Vec2 s = outlineSR ? outlineSR->size : Size();
  return std::fabs(q.x) < s.x / 2 && std::fabs(q.y) < s.y / 2;
}

void OutlineRect::SetFillColor(PaletteColor pColor) {
  // Stored as well as applied, so the next palette change keeps this choice.
  fillColor = pColor;
  if (fillSR) fillSR->color = PaletteManager::CurrentPalette().GetColor(fillColor);
}

void OutlineRect::UpdateSortingLayer() {
  if (fillSR) fillSR->sortingOrder = sortingOrder;
  if (outlineSR) outlineSR->sortingOrder = sortingOrder - 1;
  if (dropShadowSR) dropShadowSR->sortingOrder = sortingOrder - 1;
}

void OutlineRect::UpdatePalette(const Palette& cPalette) {
  if (fillSR) fillSR->color = cPalette.GetColor(fillColor);
  const engine::Color outline = cPalette.GetColor(outlineColor);
  if (outlineSR) outlineSR->color = outline;
  if (dropShadowSR) dropShadowSR->color = outline;
}

void OutlineRect::ApplySettings() {
  if (dropShadowSR) dropShadowSR->gameObject().SetActive(useDropShadow);
  UpdateSortingLayer();
  // Returns to baseSize, dropping any size set since through UpdateSizeImmediate.
  UpdateSizeImmediate(baseSize);
}

}  // namespace game
