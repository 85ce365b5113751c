/*
 * Swaps the renderer's sprite by screen class at each fit; without a renderer it does nothing.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioSpriteRenderer.h"

#include "engine/SpriteRenderer.h"

namespace QIV::EngineHelpers {

void AspectRatioSpriteRenderer::UpdateAspectRatio(bool isTablet) {
  if (sr) sr->sprite = isTablet ? tabletSprite : phoneSprite;
}

}  // namespace QIV::EngineHelpers
