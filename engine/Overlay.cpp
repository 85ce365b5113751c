#include "engine/Overlay.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

void Overlay::Show() {
  ScreenStack::Shared().Push({this, screenName, tags, blocksPlay, &gameObject(), back}, passThrough);
  gameObject().SetActive(true);
}

void Overlay::Hide() {
  ScreenStack::Shared().Remove(this);
  gameObject().SetActive(false);
}

void Overlay::SetVisible(bool visible) { gameObject().SetActive(visible); }

void Overlay::ReportLayout(std::vector<LayoutItem>& out) const {
  if (!Shown()) return;
  const Camera& camera = gameObject().scene().camera();
  // A coverSize.x of zero selects the camera's centre and whole view, whose height is twice
  // orthographicSize.
  const Vec2 at = coverSize.x > 0 ? transform().position().XY() : camera.position;
  const Vec2 size = coverSize.x > 0 ? coverSize : Vec2{2 * camera.HalfWidth(), 2 * camera.orthographicSize};
  const ScreenStack::Entry* top = ScreenStack::Shared().Top();
  // Centre to minimum corner: a centre x of 3 with width 4 gives 1.
  out.push_back({"screen", screenName, {at.x - size.x / 2, at.y - size.y / 2, size.x, size.y},
                 top && top->owner == this});
}

}  // namespace engine
