/*
 * Fits in two passes: bands first measure themselves in priority order against the space left,
 * then a walk along the hierarchy reads the recorded heights back and places them. Positions
 * depend on those heights, so the passes can't be merged or swapped.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioUICreator.h"

#include <algorithm>

#include "engine/Camera.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioUIComponent.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioUIComponentSettings.h"

namespace QIV::EngineHelpers {

void AspectRatioUICreator::UpdateAspectRatio(bool) {
  const engine::Camera& cam = MainCam();
  const engine::Screen& screen = cam.GetScreen();
  float available = 1;
  // A safe area 1800 high on a 2000 screen leaves 0.9; the height test avoids dividing by zero.
  if (factorSafeArea && screen.height > 0) available = screen.safeArea.height / static_cast<float>(screen.height);

  _bySize.assign(hierarchy.begin(), hierarchy.end());
  // The comparator dereferences its arguments, so null entries go first; hierarchy itself keeps
  // them, hence the null tests below.
  std::erase(_bySize, nullptr);
  std::stable_sort(_bySize.begin(), _bySize.end(),
                   [](const auto* a, const auto* b) { return a->priority > b->priority; });
  for (AspectRatioUIComponentSettings* s : _bySize) {
    if (s->RegisteredComponent) available -= s->RegisteredComponent->Measure(available);
  }

  auto place = [](AspectRatioUIComponentSettings* s, float centre) {
    if (s && s->RegisteredComponent) s->RegisteredComponent->SetComponentViewportPosition(centre);
  };
  if (setPositionsFromBottom) {
    float y = cam.ScreenToViewportPoint({0, screen.safeArea.y}).y;
    for (AspectRatioUIComponentSettings* s : hierarchy) {
      const float size = s ? s->CurrentViewportSize() : 0;
      // From y 0.05, a band of 0.2 is centred at 0.15 and the next starts at 0.25.
      place(s, y + size / 2);
      y += size;
    }
  } else {
    float y = cam.ScreenToViewportPoint({0, screen.safeArea.y + screen.safeArea.height}).y;
    for (auto it = hierarchy.rbegin(); it != hierarchy.rend(); ++it) {
      const float size = *it ? (*it)->CurrentViewportSize() : 0;
      place(*it, y - size / 2);
      y -= size;
    }
  }
}

}  // namespace QIV::EngineHelpers
