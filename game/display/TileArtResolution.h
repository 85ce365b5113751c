#pragma once
// Keeps the tile art baked for the size tiles are drawn at. When the window's safe height has
// settled at a size whose tiles differ from the baked face by more than a quarter, the atlas is
// baked again for it and every tile display takes its sprites anew: art far larger than drawn
// costs every frame (and is shrunk with aliasing), art far smaller is blurred.
//
// Runs after the fitters (late in the frame) and waits out a resize in progress: the bake happens
// once the size has held for ResizeSettleSeconds of real time.
#include "engine/Component.h"
#include "engine/Fonts.h"

namespace game {

class IconAtlas;
class TileLookupSettings;
class TilePool;

class TileArtResolution : public engine::Component {
 public:
  static constexpr float ResizeSettleSeconds = 0.3f;

  IconAtlas* atlas = nullptr;
  TileLookupSettings* catalogue = nullptr;
  TilePool* pool = nullptr;
  engine::FontId iconFont = 0;
  float viewHeight = 16;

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
