#pragma once
// A band that spans the screen's width less xPadding of it: scaled uniformly so that
// baseEngineUnitScale (its size in world units at scale 1) is that wide; its height follows.
#include "engine/Math.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioUIComponent.h"

namespace QIV::EngineHelpers {

class ARUIComp_XFlusher : public AspectRatioUIComponent {
 public:
  float xPadding = 0;
  engine::Vec2 baseEngineUnitScale{1, 1};

  void UpdateSize(float availableViewportYSize, float& viewportYSize) override;
};

}  // namespace QIV::EngineHelpers
