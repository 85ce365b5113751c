#pragma once
// Scales its object so content of a given world size fits the camera: never wider than
// maxXViewport of the view, never taller than maxYViewport, never above scale 1 unless minScale
// says so. Re-fits by itself whenever the screen size changes (also mid-animation).
#include "engine/Component.h"

namespace game {

class AspectRatioBoardFitter : public engine::Component {
 public:
  float defaultX = 8, defaultY = 8;
  float maxXViewport = 1, maxYViewport = 1;
  float minScale = 0, maxScale = 999;

  void SetContentSize(float widthU, float heightU) {
    _widthU = widthU;
    _heightU = heightU;
  }
  float WidthU() const { return _widthU; }
  float HeightU() const { return _heightU; }
  void UpdateAspectRatio(bool isTablet);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  float _widthU = 8, _heightU = 8;
  int _lastW = 0, _lastH = 0;
};

}  // namespace game
