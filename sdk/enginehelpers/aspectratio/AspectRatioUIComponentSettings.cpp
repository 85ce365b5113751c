/*
 * Reads the height through the registered component, so the settings hold no copy that could go
 * stale.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioUIComponentSettings.h"

#include "sdk/enginehelpers/aspectratio/AspectRatioUIComponent.h"

namespace QIV::EngineHelpers {

float AspectRatioUIComponentSettings::CurrentViewportSize() const {
  return RegisteredComponent ? RegisteredComponent->ViewportYSize : 0;
}

}  // namespace QIV::EngineHelpers
