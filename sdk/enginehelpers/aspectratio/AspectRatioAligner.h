#pragma once
// Puts its object at a point of the viewport plus a world offset (the tablet's own point when
// useCustomTabletSettings), on x and y or on one of them (xOnly / yOnly keep the other). The
// result, with z 0, becomes the local position (useLocalPosition, the default) or the world one.
#include "engine/Math.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"
#include "sdk/enginehelpers/aspectratio/ScreenAlignment.h"

namespace QIV::EngineHelpers {

class AspectRatioAligner : public AspectRatioFitting {
 public:
  bool useLocalPosition = true;
  bool xOnly = false;
  bool yOnly = false;
  ScreenAlignment alignment;
  ScreenAlignment customTabletAlignment;
  bool useCustomTabletSettings = false;

  void UpdateAspectRatio(bool isTablet) override;

 protected:
  // Where (v, o) puts the object, in world units.
  virtual engine::Vec2 Target(const ScreenAlignment& a) const;
  void Apply(const ScreenAlignment& a);
  void Start() override;

 private:
  bool _fitted = false;
};

}  // namespace QIV::EngineHelpers
