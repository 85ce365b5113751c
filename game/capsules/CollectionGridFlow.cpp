#include "game/capsules/CollectionGridFlow.h"

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "game/capsules/CollectionDisplay.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"

namespace game {

void CollectionGridFlow::UpdateAspectRatio(bool) {
  if (!display || roomHeight <= 0) return;
  const float pageScale = transform().lossyScale().x;
  if (!(pageScale > 0)) return;
  const float width =
      QIV::EngineHelpers::AspectRatioExtensionMethods::ViewportSizeXToWorldSizeX(MainCam(), widthShare) / pageScale;
  display->Reflow(width, roomHeight);
}

}  // namespace game
