#pragma once
// A rounded panel with an outline: two rounded rectangles, the fill inset by outlineThickness
// and drawn one step above the outline, each with a palette material.
#include "engine/Component.h"
#include "engine/Math.h"
#include "game/palette/PaletteColor.h"

namespace game {

class MaterialLookup;
class RoundedRectangle;

class OutlineRoundedRect : public engine::Component {
 public:
  OutlineRoundedRect() { SetReceivesFrameCalls(false); }
  engine::Vec2 size{2, 1};
  float outlineThickness = 0.08f;
  float roundness = 0.5f;
  int sortingLayer = 0;
  PaletteColor fillColor = PaletteColor::Secondary;
  PaletteColor outlineColor = PaletteColor::Primary;
  const MaterialLookup* lookup = nullptr;
  RoundedRectangle* fill = nullptr;
  RoundedRectangle* outline = nullptr;

  // Pushes the settings into the two rectangles and rebuilds both meshes.
  void ApplySettings();

 protected:
  void Start() override { ApplySettings(); }
};

}  // namespace game
