#pragma once
// Keeps a text at least MinPixels high on screen: after everything else is fitted (late), a text
// that its page's fitting shrank below that (a 400-pixel-high window draws a page made for 16
// units at 25 pixels a unit) is scaled up on its own object, centred where it stands. The page's
// layout does not move; a text that grows wraps within maxWidth as before.
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace engine {
class TextRenderer;
}

namespace game {

class MinReadableText : public QIV::EngineHelpers::AspectRatioFitting {
 public:
  static constexpr float MinPixels = 12;  // the em size: about 9 pixels of capital

  MinReadableText() { lateUpdate = true; }
  engine::TextRenderer* text = nullptr;
  float minPixels = MinPixels;

  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace game
