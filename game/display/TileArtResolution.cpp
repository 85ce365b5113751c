#include "game/display/TileArtResolution.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/Scene.h"
#include "game/art/IconAtlas.h"

namespace game {

int TileArtResolution::Needed() const {
  const int screen = IconAtlas::FaceForScreen(static_cast<int>(scene().screen().safeArea.height), viewHeight);
  if (!board && !hand) return screen;
  float scale = 0;
  for (const engine::Transform* t : {board, hand}) {
    if (t) scale = std::max(scale, t->lossyScale().x);
  }
  const float drawn = scene().camera().PixelsPerUnit() * std::min(scale, MaxScale);
  return drawn >= 1 ? (static_cast<int>(std::ceil(drawn)) + 3) / 4 * 4 : screen;
}

void TileArtResolution::LateUpdate() {
  if (!atlas || !catalogue || _bakedFace <= 0) return;
  const int needed = Needed();
  // Integer form of the limits 5/4 and 4/5: art baked at 100 stays for needs from 80 to 125.
  const bool far = needed * 4 > _bakedFace * 5 || needed * 5 < _bakedFace * 4;
  if (!far || needed == _pendingFace) return;
  _pendingFace = needed;
  StopRoutine(_waiting);
  _waiting = StartRoutine(BakeWhenSettled());
}

engine::Routine TileArtResolution::BakeWhenSettled() {
  co_await engine::WaitRealtime{ResizeSettleSeconds};
  const int face = Needed();
  _pendingFace = 0;
  if (face * 4 <= _bakedFace * 5 && face * 5 >= _bakedFace * 4) co_return;  // resized back
  engine::Log::Info("TileArt", "tiles are drawn " + std::to_string(face) + " pixels wide, the art was baked for " +
                                   std::to_string(_bakedFace) + ": baking it again");
  if (!atlas->Bake(*catalogue, iconFont, IconAtlas::ForFace(face))) co_return;
  _bakedFace = face;
  ++_rebakes;  // every holder of the art's sprites hears the bake and takes them again
}

}  // namespace game
