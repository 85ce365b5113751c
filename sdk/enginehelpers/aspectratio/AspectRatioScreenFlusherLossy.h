#pragma once
// Stretches a sprite across the screen's width by its world scale: width = max(minXSize, the
// visible width) / the sprite's world scale x + 0.2 (0.2 when that scale is below 0.001), height
// = ySize / its local scale y (ySize itself when that scale is nearly 0).
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace engine {
class SpriteRenderer;
}

namespace QIV::EngineHelpers {

class AspectRatioScreenFlusherLossy : public AspectRatioFitting {
 public:
  engine::SpriteRenderer* sr = nullptr;
  float ySize = 1;
  float minXSize = 0;

  // Stores the value as given and re-sizes.
  void SetYSize(float size);
  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace QIV::EngineHelpers
