#pragma once
// Stacks interface bands from the bottom or the top of the safe area (or of the whole screen
// without factorSafeArea). Sizes first: the bands, by descending priority (ties keep their order
// in hierarchy), each report their height from the space still left. Then positions: from the
// bottom, bands in hierarchy order, each centred on its half height above the last; from the top,
// from the last band to the first, each below the last. Always fitted in the late list.
#include <vector>

#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace QIV::EngineHelpers {

struct AspectRatioUIComponentSettings;

class AspectRatioUICreator : public AspectRatioFitting {
 public:
  std::vector<AspectRatioUIComponentSettings*> hierarchy;
  bool factorSafeArea = false;
  bool setPositionsFromBottom = true;

  bool FitsLate() const override { return true; }
  void UpdateAspectRatio(bool isTablet) override;

 private:
  std::vector<AspectRatioUIComponentSettings*> _bySize;  // kept between fits: no allocation per frame
};

}  // namespace QIV::EngineHelpers
