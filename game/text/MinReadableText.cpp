#include "game/text/MinReadableText.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/TextRenderer.h"
#include "engine/Transform.h"

namespace game {

void MinReadableText::UpdateAspectRatio(bool) {
  if (!text) return;
  engine::Transform& t = transform();
  const engine::Transform* parent = t.parent();
  const float parentScale = parent ? parent->lossyScale().y : 1.0f;
  const float pixels = text->fontSize * parentScale * MainCam().PixelsPerUnit();
  const float k = pixels > 0 && pixels < minPixels ? minPixels / pixels : 1.0f;
  t.localScale = {k, k, 1};
}

}  // namespace game
