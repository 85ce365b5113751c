#include "game/text/MinReadableText.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/TextRenderer.h"
#include "engine/Transform.h"

namespace game {

void MinReadableText::UpdateAspectRatio(bool) {
  const float size = text ? text->fontSize : fontSize;
  if (size <= 0) return;
  engine::Transform& t = transform();
  const engine::Transform* parent = measureFrom ? measureFrom : t.parent();
  const float parentScale = parent ? parent->lossyScale().y : 1.0f;
  const float pixels = size * parentScale * MainCam().PixelsPerUnit();
  const float k = pixels > 0 && pixels < minPixels ? minPixels / pixels : 1.0f;
  t.localScale = {k, k, 1};
}

}  // namespace game
