#include "game/fitting/GameUIAspectManager.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"

namespace game {

using QIV::EngineHelpers::AspectRatioExtensionMethods;

void GameUIAspectManager::UpdateAspectRatio(bool isTablet) {
  if (bottomUIAligner) bottomUIAligner->UpdateAspectRatio(isTablet);
  if (handFitter) handFitter->UpdateAspectRatio(false);
  if (handFitterTransform && handPivotBOTTOM && bottomUIPivotTOP) {
    const float y = handFitterTransform->position().y - handPivotBOTTOM->position().y + bottomUIPivotTOP->position().y;
    handFitterTransform->SetPosition({0, y, 0});
  }
  if (topUIAligner) topUIAligner->UpdateAspectRatio(isTablet);
  if (topUIFitter) topUIFitter->UpdateAspectRatio(false);
  if (!handPivotTOP || !topUIPivotBOTTOM) return;
  const float handTop = handPivotTOP->position().y, topBottom = topUIPivotBOTTOM->position().y;
  float v = AspectRatioExtensionMethods::WorldSizeYToViewportSizeY(MainCam(), topBottom - handTop);
  // A screen wider than tall is short of height already: the board keeps half the margin and
  // grows into the gap it is given.
  const bool wide = MainCam().Aspect() > 1;
  const float subtract = wide ? boardViewportSubtract / 2 : boardViewportSubtract;
  v = v > minBoardViewport ? std::max(minBoardViewport, v - subtract) : minBoardViewport;
  _boardViewport = v;
  if (boardFitter) {
    boardFitter->maxYViewport = v;
    boardFitter->growTo = wide ? WideBoardGrowth : 1.0f;
    boardFitter->UpdateAspectRatio(false);
  }
  if (boardTransform) boardTransform->SetPosition({0, (handTop + topBottom) / 2, 0});
}

void GameUIAspectManager::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  const engine::Camera& cam = MainCam();
  const engine::Screen& screen = cam.GetScreen();
  const engine::Vec2 safeLow = cam.ScreenToWorldPoint({screen.safeArea.x, screen.safeArea.y});
  const engine::Vec2 safeHigh =
      cam.ScreenToWorldPoint({screen.safeArea.x + screen.safeArea.width, screen.safeArea.y + screen.safeArea.height});
  out.push_back({"band", "SafeArea", {safeLow.x, safeLow.y, safeHigh.x - safeLow.x, safeHigh.y - safeLow.y}, true});
  const float banner = AspectRatioExtensionMethods::ScreenSizeYToWorldSizeY(
      cam, QIV::EngineHelpers::AspectRatioSafeAreaAligner::GetScreenYBannerHeight());
  if (banner > 0) out.push_back({"band", "Banner", {safeLow.x, safeLow.y, safeHigh.x - safeLow.x, banner}, true});

  // A fitted band: its content's width at its scale, centred on its transform, between two heights.
  auto band = [&out](const char* name, const AspectRatioBoardFitter* fitter, float low, float high) {
    if (!fitter) return;
    const float w = fitter->WidthU() * fitter->transform().lossyScale().x;
    const float x = fitter->transform().position().x;
    out.push_back({"band", name, {x - w / 2, low, w, high - low}, true});
  };
  if (handPivotBOTTOM && handPivotTOP) band("Hand", handFitter, handPivotBOTTOM->position().y, handPivotTOP->position().y);
  if (topUIFitter && topUIPivotBOTTOM) {
    // The top bar's upper edge is its fitter's own position, whereas the board below is centred on
    // its transform.
    band("TopBar", topUIFitter, topUIPivotBOTTOM->position().y, topUIFitter->transform().position().y);
  }
  if (handPivotTOP && topUIPivotBOTTOM) {
    const float low = handPivotTOP->position().y, high = topUIPivotBOTTOM->position().y;
    out.push_back({"band", "Gap", {safeLow.x, low, safeHigh.x - safeLow.x, high - low}, true});
  }
  if (boardFitter) {
    const float s = boardFitter->transform().lossyScale().y;
    const float h = boardFitter->HeightU() * s;
    const engine::Vec3 c = boardFitter->transform().position();
    band("Board", boardFitter, c.y - h / 2, c.y + h / 2);
  }
}

}  // namespace game
