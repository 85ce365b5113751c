#pragma once
// Shows the tablet's sprite on a tablet and the phone's otherwise. Always in the normal list.
#include "engine/Sprite.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace engine {
class SpriteRenderer;
}

namespace QIV::EngineHelpers {

class AspectRatioSpriteRenderer : public AspectRatioFitting {
 public:
  engine::SpriteRenderer* sr = nullptr;
  engine::Sprite phoneSprite;
  engine::Sprite tabletSprite;

  bool FitsLate() const override { return false; }
  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace QIV::EngineHelpers
