#pragma once
// The bottom bar: the settings button at the right edge (sideViewportPadding of the width and
// sideWorldPadding in from it) and, from the screen's left edge up to it, a bar (never wider than
// maxRectX) whose background takes that width and across which the three power-up buttons are
// spread evenly. A screen too narrow for minRectX scales the whole bar down once (never below
// minGlobalScale, nor below a small positive floor) and lays it out again; a second shortfall is
// left standing, with no width below 0. On a screen wider than tall the bar is centred and the
// gear stands just past its right end.
//
// The bar's object is its bottom edge; it carries this component. Reports its band ("band
// BottomBar", the bar's rectangle) for test drivers.
#include <array>
#include <vector>

#include "engine/LayoutReporter.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class BottomUI : public QIV::EngineHelpers::AspectRatioFitting, public engine::LayoutReporter {
 public:
  // However narrow the screen, the bar keeps at least this scale.
  static constexpr float ScaleFloor = 0.05f;

  // On a screen wider than tall: the gear's centre this many icon sizes past the bar's end.
  static constexpr float WideGearGap = 0.8f;
  float sideViewportPadding = 0.02f;
  float sideWorldPadding = 0.15f;
  float iconSize = 1.1f;
  float settingsIconSize = 1.1f;
  engine::SpriteRenderer* bgSR = nullptr;
  engine::SpriteRenderer* coverSR = nullptr;  // the cover over the buttons: sized and placed as bgSR
  float bgSRYHeight = 1.5f;
  // How far the background runs on past the screen's left edge, so its rounded end is not seen.
  float bgOverhang = 0.5f;
  std::array<engine::Transform*, 3> powerupButtons{};  // left, middle, right
  engine::Transform* settingsButton = nullptr;
  float baseScale = 1;
  float minGlobalScale = 0.5f;
  float minRectX = 5;
  float maxRectX = 9;

  void UpdateAspectRatio(bool isTablet) override;
  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;
  float Scale() const { return _scale; }
  float RectWidth() const { return _rectX; }

 private:
  void TrySetAspect(float scale, bool retry);
  float _scale = 1, _rectX = 0, _rectCentre = 0;
};

}  // namespace game
