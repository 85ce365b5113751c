#pragma once
// Keeps the tile art baked for the size tiles are drawn at: the camera's pixels per unit times the
// larger scale of the fitted board and hand (a narrow window shrinks both, a wide screen grows the
// board past 1), or, with neither given,
// the window's safe height over the view. When that size has settled more than a quarter away from
// the baked face, the atlas is baked again for it (and whatever drew from it hears so and takes its sprites anew):
// art far larger than drawn costs every frame (and is shrunk with aliasing), art far smaller is
// blurred.
//
// Runs after the fitters (late in the frame) and waits out a resize in progress: the bake happens
// once the size has held for ResizeSettleSeconds of real time.
#include "engine/Component.h"
#include "engine/Fonts.h"

namespace engine {
class Transform;
}

namespace game {

class IconAtlas;
class TileLookupSettings;

class TileArtResolution : public engine::Component {
 public:
  static constexpr float ResizeSettleSeconds = 0.3f;
  // A board grown past its tiles' size (a wide screen's) is baked for as drawn, up to this scale.
  static constexpr float MaxScale = 2.0f;

  IconAtlas* atlas = nullptr;
  TileLookupSettings* catalogue = nullptr;
  engine::FontId iconFont = 0;
  float viewHeight = 16;
  // Where tiles are drawn (the fitted board and hand roots); optional.
  const engine::Transform* board = nullptr;
  const engine::Transform* hand = nullptr;

  // The face the art is baked for now.
  int BakedFace() const { return _bakedFace; }
  void SetBakedFace(int face) { _bakedFace = face; }
  int Rebakes() const { return _rebakes; }

 protected:
  void LateUpdate() override;

 private:
  engine::Routine BakeWhenSettled();
  int Needed() const;

  int _bakedFace = 0;
  int _pendingFace = 0;
  int _rebakes = 0;
  engine::RoutineHandle _waiting;
};

}  // namespace game
