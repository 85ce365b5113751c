/*
 * Derives both rectangles from one size, so the border lies inside it; nothing happens unless both
 * are set.
 */
#include "game/shapes/OutlineRoundedRect.h"

#include "game/palette/MaterialLookup.h"
#include "game/shapes/RoundedRectangle.h"

namespace game {

void OutlineRoundedRect::ApplySettings() {
  if (!fill || !outline) return;
  // Inset on both sides: 2 by 1 with 0.08 leaves 1.84 by 0.84.
  fill->Size = size - engine::Vec2{2 * outlineThickness, 2 * outlineThickness};
  fill->RoundEdges = roundness - outlineThickness;
  outline->Size = size;
  outline->RoundEdges = roundness;
  if (lookup) {
    fill->SetMaterial(lookup->GetMaterial(fillColor));
    outline->SetMaterial(lookup->GetMaterial(outlineColor));
  }
  // Must precede the sorting lines, because it sets the renderer they use.
  fill->RegenerateMesh();
  outline->RegenerateMesh();
  fill->Renderer()->sortingOrder = sortingLayer;
  outline->Renderer()->sortingOrder = sortingLayer - 1;
}

}  // namespace game
