#pragma once
// Stacks the play screen from the bottom of the safe area up: the bottom bar (on the safe area's
// bottom edge, above the banner), the hand resting on the bar, and, from the safe area's top edge
// down, the top bar; the board takes what height is left between hand and top bar (less
// boardViewportSubtract on a screen taller than wide, never below minBoardViewport) and is centred
// in that gap; on a screen wider than tall it also grows to fill the gap's height.
//
// When the gap is at or below minBoardViewport (a short landscape window, a tall banner) the
// board keeps minBoardViewport of the height instead of shrinking away: it then overlaps the
// bars rather than vanishing.
//
// Reports the bands it lays out ("band" lines: SafeArea, Hand, TopBar, Gap, Board; Banner while
// a banner has height) for test drivers.
#include <vector>

#include "engine/LayoutReporter.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace engine {
class Transform;
}
namespace QIV::EngineHelpers {
class AspectRatioSafeAreaAligner;
}

namespace game {

class AspectRatioBoardFitter;

class GameUIAspectManager : public QIV::EngineHelpers::AspectRatioFitting, public engine::LayoutReporter {
 public:
  QIV::EngineHelpers::AspectRatioSafeAreaAligner* bottomUIAligner = nullptr;
  QIV::EngineHelpers::AspectRatioSafeAreaAligner* topUIAligner = nullptr;
  engine::Transform* bottomUIPivotTOP = nullptr;
  AspectRatioBoardFitter* handFitter = nullptr;
  engine::Transform* handFitterTransform = nullptr;
  engine::Transform* handPivotBOTTOM = nullptr;
  engine::Transform* handPivotTOP = nullptr;
  AspectRatioBoardFitter* topUIFitter = nullptr;
  engine::Transform* topUIPivotBOTTOM = nullptr;
  engine::Transform* boardTransform = nullptr;
  AspectRatioBoardFitter* boardFitter = nullptr;
  float boardViewportSubtract = 0.04f;
  // How far a board may grow past its tiles' size to fill the gap on a screen wider than tall.
  static constexpr float WideBoardGrowth = 2.0f;
  float minBoardViewport = 0.25f;

  void UpdateAspectRatio(bool isTablet) override;
  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;
  // The viewport height the board was last given.
  float BoardViewport() const { return _boardViewport; }

 private:
  float _boardViewport = 0;
};

}  // namespace game
