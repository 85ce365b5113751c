#include "game/scene/SdkServicesFactory.h"

#include <memory>

#include "engine/Assets.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "game/hooks/QIVUniques.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVLifecycle.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/helpers/Specials.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/ScriptedMediationService.h"
#include "sdk/services/SdkServices.h"

namespace game {
namespace {
// The lifecycle with its configuration given at construction (AddComponent runs Awake at once).
class ConfiguredLifecycle : public QIV::Helpers::QIVLifecycle {
 public:
  ConfiguredLifecycle(std::string specials, std::string overlay) {
    specialsPath = std::move(specials);
    specialsOverlayPath = std::move(overlay);
    // No terms notice is kept yet, so none is pending: the ad SDKs start with the others.
    termsAcceptancePending = [] { return false; };
  }
};
}  // namespace

void SdkServicesFactory::Create(const SdkServicesConfig& config) {
  QIV::Services::AttributionAnswer answer;
  QIV::Services::AttributionAnswer::Parse(config.attribution, answer);  // checked with the flags
  QIV::Services::SdkServices::Use(
      QIV::Services::MakeLocalServices(config.dataDir, engine::Device::AdvertisingId(), std::move(answer)));
  QIV::Services::ScriptedMediationService::Script script;
  if (QIV::Services::ScriptedMediationService::Parse(config.ads, script)) {
    QIV::Services::AdServices::Use(std::make_unique<QIV::Services::ScriptedMediationService>(script), nullptr);
  }
  QIV::Helpers::QIVNativeMisc::Use(
      std::make_unique<QIV::Helpers::DesktopNativeMisc>(config.carrierCountry, config.screen));
  QIV::Helpers::QIVUtilities::UseScreen(config.screen);
}

void SdkServicesFactory::CreateLifecycle(engine::Scene& scene, const SdkServicesConfig& config) {
  engine::GameObject& root = scene.CreateObject("QIVLifecycle");
  scene.CreateObject("QIVUniques", &root.transform()).AddComponent<QIVUniques>();
  // The lifecycle reads its configured values during its creation, so they are set by a
  // constructor-time hook before Awake runs.
  root.AddComponent<ConfiguredLifecycle>(engine::Assets::PathOf("sdk/specials-desktop.json"), config.specialsFile);
}

void SdkServicesFactory::Destroy() {
  QIV::Helpers::QIVLifecycle::ResetForTesting();
  QIV::Helpers::QIVAdHelper::ResetForTesting();
  QIV::Helpers::QIVUniquesBridge::Reset();
  QIV::Helpers::QIVAnalytics::ResetForTesting();
  QIVUniques::ResetForTesting();
  QIV::Services::AdServices::Reset();
  QIV::Services::SdkServices::Reset();
  QIV::Helpers::QIVNativeMisc::Reset();
  QIV::Helpers::QIVUtilities::UseScreen(nullptr);
  QIV::Helpers::Specials::Reset();
  QIV::Helpers::QIVDebug::Reset();
}

}  // namespace game
