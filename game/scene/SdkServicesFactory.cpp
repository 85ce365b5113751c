#include "game/scene/SdkServicesFactory.h"

#include <memory>

#include "engine/Assets.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "game/hooks/QIVUniques.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVLifecycle.h"
#include "sdk/helpers/QIVRateAndReview.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/helpers/Specials.h"
#include "sdk/popups/ConsentFormPopups.h"
#include "sdk/services/LocalReviewService.h"
#include "sdk/services/SdkServices.h"

namespace game {
namespace {
// The lifecycle with its configuration given at construction (AddComponent runs Awake at once).
class ConfiguredLifecycle : public QIV::Helpers::QIVLifecycle {
 public:
  ConfiguredLifecycle(std::string specials, std::string overlay) {
    specialsPath = std::move(specials);
    specialsOverlayPath = std::move(overlay);
  }
};
}  // namespace

void SdkServicesFactory::Create(const SdkServicesConfig& config) {
  QIV::Services::AttributionAnswer answer;
  QIV::Services::AttributionAnswer::Parse(config.attribution, answer);  // checked with the flags
  QIV::Services::ServiceSet services = QIV::Services::MakeLocalServices(
      config.dataDir, engine::Device::AdvertisingId(), std::move(answer), config.consent,
      std::make_unique<QIV::Popups::ConsentFormPopups>());
  QIV::Services::ReviewSettings review;
  QIV::Services::ReviewSettings::Parse(config.review, review);  // checked with the flags
  services.review = std::make_unique<QIV::Services::LocalReviewService>(*services.sink, review);
  QIV::Services::SdkServices::Use(std::move(services));
  QIV::Helpers::QIVLegal::AcceptTermsAtInit(config.termsAccepted);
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
  QIV::Helpers::QIVRateAndReview::ResetForTesting();
  QIV::Helpers::QIVUniquesBridge::Reset();
  QIV::Helpers::QIVAnalytics::ResetForTesting();
  QIV::Helpers::QIVLegal::ResetForTesting();
  QIVUniques::ResetForTesting();
  QIV::Services::SdkServices::Reset();
  QIV::Helpers::QIVNativeMisc::Reset();
  QIV::Helpers::QIVUtilities::UseScreen(nullptr);
  QIV::Helpers::Specials::Reset();
  QIV::Helpers::QIVDebug::Reset();
}

}  // namespace game
