/*
 * Unregisters from the base destructor, so derived changers need no code for it.
 */
#include "sdk/enginehelpers/aspectratio/IAspectRatioChanger.h"

#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"

namespace QIV::EngineHelpers {

IAspectRatioChanger::~IAspectRatioChanger() { AspectRatioManager::Forget(this); }

}  // namespace QIV::EngineHelpers
