#pragma once
// Scales its object so content of a given world size fits the camera: never wider than
// maxXViewport of the view, never taller than maxYViewport of it, never above scale 1 unless
// minScale says so, or growTo allows it (then the content grows up to that scale to fill the
// room it is given). Registered with the aspect-ratio manager unless registerOnAwake is cleared
// (the game screen layout drives the board's, the hand's and the top bar's fitters itself).
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace game {

class AspectRatioBoardFitter : public QIV::EngineHelpers::AspectRatioFitting {
 public:
  float defaultX = 8, defaultY = 8;
  float maxXViewport = 1, maxYViewport = 1;
  bool clearOfBanner = false;  // the banner ad's height is taken off maxYViewport
  float minScale = 0, maxScale = 999;
  float growTo = 1;  // above 1: the largest scale the content may grow to where there is room
  // Above 0: the room in the parent's own units instead of the view's (content inside a page that
  // is itself fitted to the screen keeps to its place on the page at any screen shape).
  float maxParentX = 0, maxParentY = 0;

  void SetContentSize(float widthU, float heightU) {
    _widthU = widthU;
    _heightU = heightU;
  }
  float WidthU() const { return _widthU; }
  float HeightU() const { return _heightU; }
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;

 private:
  float _widthU = 8, _heightU = 8;
};

}  // namespace game
