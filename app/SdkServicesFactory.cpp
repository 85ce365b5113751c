/*
 * Fills the global holders through which the SDK reaches its services, native helper, screen and
 * configuration, and empties them again. Create takes everything from the config it is given, and
 * Destroy undoes it holder by holder, passing a null screen so that the pointer from Create is not
 * kept there.
 */
#include "app/SdkServicesFactory.h"

#include <memory>

#include "engine/Assets.h"
#include "engine/Device.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/helpers/Specials.h"
#include "sdk/services/SdkServices.h"

namespace tilestack {

void SdkServicesFactory::Create(const SdkServicesConfig& config) {
  QIV::Services::AttributionAnswer answer;
  QIV::Services::AttributionAnswer::Parse(config.attribution, answer);  // checked with the flags
  QIV::Services::SdkServices::Use(
      QIV::Services::MakeLocalServices(config.dataDir, engine::Device::AdvertisingId(), std::move(answer)));
  QIV::Helpers::QIVNativeMisc::Use(
      std::make_unique<QIV::Helpers::DesktopNativeMisc>(config.carrierCountry, config.screen));
  QIV::Helpers::QIVUtilities::UseScreen(config.screen);
  // The shipped document has to be loaded first, because the user's file is laid over it. Without
  // such a file the shipped values stand alone.
  QIV::Helpers::Specials::InitializeSpecialsFromFile(engine::Assets::PathOf("sdk/specials-desktop.json"));
  if (!config.specialsFile.empty()) QIV::Helpers::Specials::OverlayFromFile(config.specialsFile);
}

void SdkServicesFactory::Destroy() {
  QIV::Services::SdkServices::Reset();
  QIV::Helpers::QIVNativeMisc::Reset();
  QIV::Helpers::QIVUtilities::UseScreen(nullptr);
  QIV::Helpers::Specials::Reset();
  QIV::Helpers::QIVDebug::Reset();
}

}  // namespace tilestack
