#pragma once
// Keeps a text at least MinPixels high on screen: after everything else is fitted (late), a text
// that its page's fitting shrank below that (a 400-pixel-high window draws a page made for 16
// units at 25 pixels a unit) is scaled up on its own object, centred where it stands. The page's
// layout does not move; a text that grows wraps within maxWidth as before.
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace engine {
class TextRenderer;
class Transform;
}

namespace game {

class MinReadableText : public QIV::EngineHelpers::AspectRatioFitting {
 public:
  static constexpr float MinPixels = 12;       // body text, in em size: about 9 pixels of capital
  static constexpr float MinSmallPixels = 10;  // small print: a version line, a badge's count

  MinReadableText() { lateUpdate = true; }
  // The text whose em size is measured; with none, fontSize is (a baked font's line, say). The text
  // may sit on a child at scale 1, so an object that holds it (a badge's disc) grows with it.
  engine::TextRenderer* text = nullptr;
  float fontSize = 0;
  float minPixels = MinPixels;
  // Where the text's scale is read at rest, when what lies between animates (a card that puffs in):
  // its scale, not the parent's, sizes the text.
  const engine::Transform* measureFrom = nullptr;

  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace game
