#pragma once
// An aligner measured in the screen's safe area (inside notches and home indicators): the point's
// y is a fraction of the safe area's height from its bottom edge, optionally raised by the banner
// ad's height (addBannerHeight), and x is the offset from the screen's left edge (the point's x
// is not used). Fitted by the manager only with registerOnAwake (a layout may drive it instead).
//
// The banner's height comes from the ad layer, in density-independent units, and the display's
// density scale from the native helper, through the sources set with SetBannerHeightSource (the
// SDK's lifecycle sets both); until then there is no banner (height 0).
#include <functional>

#include "sdk/enginehelpers/aspectratio/AspectRatioAligner.h"

namespace QIV::EngineHelpers {

class AspectRatioSafeAreaAligner : public AspectRatioAligner {
 public:
  bool addBannerHeight = false;
  // A share of the banner's height the point is raised by instead (a half centres a screen in the
  // room above the banner); addBannerHeight raises it by all of it.
  float bannerShare = 0;

  // The banner's height in screen pixels: its height in density-independent units times the
  // display's density scale. 0 without a source, or when the source gives no positive height.
  static float GetScreenYBannerHeight();
  // No density source: a scale of 1.
  static void SetBannerHeightSource(std::function<float()> densityIndependentHeight,
                                    std::function<float()> densityScale = {});
  static void Reset() { SetBannerHeightSource(nullptr); }

 protected:
  engine::Vec2 Target(const ScreenAlignment& a) const override;
};

}  // namespace QIV::EngineHelpers
