/*
 * Keeps the manager's list in step with component lifetimes; an override of Awake or OnDestroy has
 * to call these versions too.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

#include "engine/Scene.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"

namespace QIV::EngineHelpers {

engine::Camera& AspectRatioFitting::MainCam() const { return scene().camera(); }

void AspectRatioFitting::Awake() { AspectRatioManager::Register(*this); }

void AspectRatioFitting::OnDestroy() { AspectRatioManager::Forget(this); }

}  // namespace QIV::EngineHelpers
