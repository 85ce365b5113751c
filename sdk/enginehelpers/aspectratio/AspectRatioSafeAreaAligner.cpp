#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/ProcessState.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"

namespace QIV::EngineHelpers {

namespace {
std::function<float()>& BannerSource() {
  static std::function<float()> source;
  return source;
}
std::function<float()>& DensitySource() {
  static std::function<float()> source;
  return source;
}
}  // namespace

void AspectRatioSafeAreaAligner::SetBannerHeightSource(std::function<float()> densityIndependentHeight,
                                                       std::function<float()> densityScale) {
  BannerSource() = std::move(densityIndependentHeight);
  DensitySource() = std::move(densityScale);
}

float AspectRatioSafeAreaAligner::GetScreenYBannerHeight() {
  const auto& source = BannerSource();
  if (!source) return 0;
  const float dp = source();
  if (!std::isfinite(dp) || dp <= 0) return 0;
  const float px = dp * (DensitySource() ? DensitySource()() : 1.0f);
  return std::isfinite(px) && px > 0 ? px : 0;
}

engine::Vec2 AspectRatioSafeAreaAligner::Target(const ScreenAlignment& a) const {
  const engine::Camera& cam = MainCam();
  const engine::Screen& screen = cam.GetScreen();
  const float screenY = screen.safeArea.y + a.viewportPosition.y * screen.safeArea.height;
  float viewportY = cam.ScreenToViewportPoint({0, screenY}).y;
  const float share = addBannerHeight ? 1.0f : bannerShare;
  if (share > 0) {
    viewportY += share * AspectRatioExtensionMethods::ScreenSizeYToViewportSizeY(cam, GetScreenYBannerHeight());
  }
  return cam.ViewportToWorldPoint({0, viewportY}) + a.worldPositionOffset;
}

}  // namespace QIV::EngineHelpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"AspectRatioSafeAreaAligner", engine::ResetStage::SdkHelpers,
                                                           &QIV::EngineHelpers::AspectRatioSafeAreaAligner::Reset};
}  // namespace
