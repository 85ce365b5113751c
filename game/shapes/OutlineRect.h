#pragma once
// A resizable panel of three sliced sprites: a fill, an outline around it (the fill grown by
// outlineThickness) and an optional drop shadow of the outline's size, coloured from the palette.
// The outline and shadow draw one step below the fill.
#include "engine/Component.h"
#include "engine/Math.h"
#include "game/palette/IPaletteSetter.h"
#include "game/palette/PaletteColor.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class OutlineRect : public engine::Component, public IPaletteSetter {
 public:
  OutlineRect() { SetReceivesFrameCalls(false); }
  ~OutlineRect() override;
  engine::Vec2 baseSize{1, 1};
  float outlineThickness = 0.1f;
  bool useDropShadow = false;
  int sortingOrder = 0;
  PaletteColor fillColor = PaletteColor::Secondary;
  PaletteColor outlineColor = PaletteColor::Primary;
  engine::SpriteRenderer* fillSR = nullptr;
  engine::SpriteRenderer* outlineSR = nullptr;
  engine::SpriteRenderer* dropShadowSR = nullptr;

  engine::Vec2 Size() const;
  void UpdateSizeImmediate(engine::Vec2 size);
  // Strictly inside the outline (its edge is outside).
  bool OverlapPoint(engine::Vec2 touchPosition) const;
  engine::Vec2 LocalTouchPosition(engine::Vec2 touchPosition) const;
  void SetFillColor(PaletteColor pColor);
  void UpdateSortingLayer();
  void UpdatePalette(const Palette& cPalette) override;
  // Re-applies the configured shadow, sorting and base size (after editing the fields).
  void ApplySettings();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool _registered = false;
};

}  // namespace game
