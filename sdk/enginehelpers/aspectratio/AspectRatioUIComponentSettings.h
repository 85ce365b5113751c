#pragma once
// One band of a stacked interface (a configuration shared by the band's component and the
// creator that stacks it). The viewport limits and paddings are kept for the configuration's
// sake; no stacking rule reads them.
namespace QIV::EngineHelpers {

class AspectRatioUIComponent;

struct AspectRatioUIComponentSettings {
  int priority = 0;
  float minViewportY = 0, maxViewportY = 1;
  float topPadding = 0, bottomPadding = 0;
  AspectRatioUIComponent* RegisteredComponent = nullptr;

  // The band's height as its component last recorded it (viewport units); 0 without one.
  float CurrentViewportSize() const;
};

}  // namespace QIV::EngineHelpers
