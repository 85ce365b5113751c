#include "game/fitting/AspectRatioBoardFitter.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace game {

void AspectRatioBoardFitter::Awake() {
  _widthU = defaultX;
  _heightU = defaultY;
}

void AspectRatioBoardFitter::UpdateAspectRatio(bool) {
  const engine::Camera& cam = scene().camera();
  _lastW = scene().screen().width;
  _lastH = scene().screen().height;
  const float worldW = 2 * cam.HalfWidth() * maxXViewport;
  float s = worldW < _widthU && _widthU > 0 ? worldW / _widthU : 1.0f;
  const float worldH = 2 * cam.orthographicSize;
  const float v = worldH > 0 ? _heightU * s / worldH : 0;
  if (v > maxYViewport && v > 0) s *= maxYViewport / v;
  s = std::max(minScale, std::min(maxScale, s));
  transform().localScale = {s, s, s};
}

void AspectRatioBoardFitter::LateUpdate() {
  if (scene().screen().width != _lastW || scene().screen().height != _lastH) UpdateAspectRatio(false);
}

}  // namespace game
