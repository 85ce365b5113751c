/*
 * Divides the safe area's pixels by the screen size to get the camera's viewport fractions, and
 * applies them again only when the area or the size has changed.
 */
#include "game/fitting/SafeAreaViewport.h"

#include "engine/Scene.h"

namespace game {

void SafeAreaViewport::Apply() {
  const engine::Screen& s = scene().screen();
  _last = s.safeArea;
  _w = s.width;
  _h = s.height;
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  scene().camera().viewport = {s.safeArea.x / w, s.safeArea.y / h, s.safeArea.width / w, s.safeArea.height / h};
}

void SafeAreaViewport::Update() {
  const engine::Screen& s = scene().screen();
  if (!(s.safeArea == _last) || s.width != _w || s.height != _h) Apply();
}

}  // namespace game
