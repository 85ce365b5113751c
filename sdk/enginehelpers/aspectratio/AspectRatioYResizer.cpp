/*
 * Evaluates a height curve at the manager's last fitted aspect and passes it to the flusher, which
 * re-sizes at once.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioYResizer.h"

#include <algorithm>

#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioScreenFlusher.h"

namespace QIV::EngineHelpers {

void AspectRatioYResizer::UpdateAspectRatio(bool) {
  if (flusher) flusher->SetYSize(std::max(ySize.Evaluate(AspectRatioManager::Aspect()), 0.01f));
}

}  // namespace QIV::EngineHelpers
