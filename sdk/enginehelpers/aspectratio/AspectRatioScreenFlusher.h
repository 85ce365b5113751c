#pragma once
// Stretches a sliced sprite across the screen's width (never narrower than minXSize world units).
// With flushY it fills the whole screen; otherwise its width is xPadding plus that width in this
// object's units and its height ySize in the sprite's units, and altSR (optional) takes the same
// width and keeps its height. A scale of (nearly) 0 on the way leaves that side's size as it was,
// instead of dividing by zero.
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace engine {
class SpriteRenderer;
}

namespace QIV::EngineHelpers {

class AspectRatioScreenFlusher : public AspectRatioFitting {
 public:
  engine::SpriteRenderer* sr = nullptr;
  engine::SpriteRenderer* altSR = nullptr;
  float ySize = 1;
  float minXSize = 0;
  float xPadding = 0;
  bool flushY = false;

  // Stores max(size, 0.01) and re-sizes.
  void SetYSize(float size);
  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace QIV::EngineHelpers
