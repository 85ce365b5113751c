#include "game/scene/SdkServicesFactory.h"

#include <algorithm>
#include <memory>

#include "engine/Assets.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/NativeMessages.h"
#include "engine/ProcessState.h"
#include "engine/Log.h"
#include "game/hooks/QIVUniques.h"
#include "sdk/ads/AdLayer.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/ads/SimulatedHeaderBidding.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVLifecycle.h"
#include "sdk/helpers/QIVRateAndReview.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/helpers/Specials.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/ScriptedMediationService.h"
#include "sdk/helpers/QIVNativeBridge.h"
#include "sdk/helpers/QIVRemoteConfig.h"
#include "sdk/helpers/NotificationDelivery.h"
#include "sdk/helpers/QIVNotifications.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/services/DesktopNotificationService.h"
#include "sdk/services/DocumentRemoteConfigService.h"
#include "sdk/popups/ConsentFormPopups.h"
#include "sdk/popups/LocalReviewService.h"
#include "sdk/services/SdkServices.h"

namespace game {
namespace {
// The lifecycle with its configuration given at construction (AddComponent runs Awake at once).
class ConfiguredLifecycle : public QIV::Helpers::QIVLifecycle {
 public:
  // The two paths are inherited members, which an initialiser list cannot name, so the body
  // assigns them.
  ConfiguredLifecycle(std::string specials, std::string overlay) {
    specialsPath = std::move(specials);
    specialsOverlayPath = std::move(overlay);
  }
};

// --ads: every full-screen ad fills and plays one way, whatever the network's file says of them.
void ApplyAdsMode(QIV::Services::AdNetworkConfig& ads, const std::string& mode) {
  QIV::Services::ScriptedMediationService::Script script;
  if (!QIV::Services::ScriptedMediationService::Parse(mode, script)) return;
  using Script = QIV::Services::ScriptedMediationService::Script;
  using Timing = QIV::Services::AdNetworkConfig::RewardTiming;
  auto apply = [script](QIV::Services::AdNetworkConfig::Placement& p) {
    p.fillRate = script == Script::NotStarting ? 0 : 1;
    p.errorRate = 0;
    p.script.clear();
    p.displayFailRate = script == Script::FailToShow ? 1 : 0;
    p.reward = script == Script::RewardThenDismiss ? Timing::BeforeClose : Timing::Never;
    // The reward is earned by the time the ad may be closed, so a close never comes first.
    if (script == Script::RewardThenDismiss) p.durationS = std::min(p.durationS, p.skipDelayS);
    if (script == Script::NeverAnswer) p.autoCloseAfterS.reset();
  };
  apply(ads.interstitial);
  apply(ads.rewarded);
  for (auto& [id, placement] : ads.placements) {
    apply(placement.interstitial);
    apply(placement.rewarded);
  }
  if (script == Script::NeverAnswer) ads.headlessAutoCloseAfterS.reset();
}
}  // namespace

void SdkServicesFactory::Create(const SdkServicesConfig& config) {
  QIV::Services::AttributionAnswer answer;
  QIV::Services::AttributionAnswer::Parse(config.attribution, answer);  // checked with the flags
  QIV::Services::ServiceSet services =
      QIV::Services::MakeLocalServices(config.stateDir.empty() ? config.dataDir : config.stateDir,
                                       engine::Device::AdvertisingId(), std::move(answer), config.consent,
                                       std::make_unique<QIV::Popups::ConsentFormPopups>(),
                                       QIV::Services::ConsentVendorList::Load(engine::Assets::PathOf("sdk/consent-vendors.json")));
  QIV::Services::ReviewSettings review;
  QIV::Services::ReviewSettings::Parse(config.review, review);  // checked with the flags
  review.appName = [] { return QIV::Helpers::Specials::Get("APP_DISP_NAME_SHORT"); };
  services.review = std::make_unique<QIV::Services::LocalReviewService>(*services.sink, review);
  services.remoteConfig = std::make_unique<QIV::Services::DocumentRemoteConfigService>(
      config.remoteConfig, config.dataDir.empty() ? "" : (config.cacheDir.empty() ? config.dataDir : config.cacheDir) + "/remote-config-cache.json",
      services.sink.get());
  services.notifications = std::make_unique<QIV::Services::DesktopNotificationService>(
      "Tilestack", config.notificationIcon, services.sink.get());
  QIV::Services::SdkServices::Use(std::move(services));
  QIV::Helpers::QIVLegal::AcceptTermsAtInit(config.termsAccepted);
  QIV::Helpers::QIVNativeMisc::Use(
      std::make_unique<QIV::Helpers::DesktopNativeMisc>(config.carrierCountry, config.screen));
  QIV::Helpers::QIVUtilities::UseScreen(config.screen);
}

void SdkServicesFactory::CreateLifecycle(engine::Scene& scene, const SdkServicesConfig& config) {
  std::optional<QIV::Services::AdNetworkConfig> ads = config.adNetwork;
  if (!ads) {
    std::string error;
    ads = QIV::Services::AdNetworkConfig::Load(engine::Assets::PathOf("sdk/ad-network.json"), error);
    if (!ads) {
      engine::Log::Error("AdNetwork", error + "; no ad will fill");
      ads = QIV::Services::AdNetworkConfig::NoFill();
    }
  }
  ApplyAdsMode(*ads, config.ads);
  // The network's clock is the layer's frame time: the same in a window and on the headless step.
  auto clock = std::make_shared<int64_t>(0);
  QIV::Services::SimulatedAdNetwork::Environment env;
  env.nowMs = [clock] { return *clock; };
  env.deviceIsTablet = [] { return QIV::Helpers::QIVUtilities::IS_TABLET(); };
  env.adUnitOfKey = [](const std::string& key) { return QIV::Helpers::Specials::Get(key); };
  env.headless = config.headless;
  QIV::Services::AdServices::Use(
      std::make_unique<QIV::Services::SimulatedAdNetwork>(*ads, env),
      std::make_unique<QIV::Services::SimulatedHeaderBidding>(*ads, [clock] { return *clock; }, env.adUnitOfKey));
  QIV::Services::AdLayer& layer = scene.CreateObject("AdLayer").AddComponent<QIV::Services::AdLayer>();
  layer.clock = clock;
  layer.densityScale = [] { return QIV::Helpers::QIVUtilities::GetNativeDisplayDensityScale(); };

  engine::GameObject& root = scene.CreateObject("QIVLifecycle");
  scene.CreateObject("QIVUniques", &root.transform()).AddComponent<QIVUniques>();
  // The lifecycle reads its configured values during its creation, so they are set by a
  // constructor-time hook before Awake runs.
  root.AddComponent<ConfiguredLifecycle>(engine::Assets::PathOf("sdk/specials-desktop.json"), config.specialsFile);
  root.AddComponent<QIV::Helpers::NotificationDelivery>();
  // Native code reaches the SDK through this object, by its name.
  scene.CreateObject(QIV::Helpers::QIVNativeBridge::OBJECT_NAME).AddComponent<QIV::Helpers::QIVNativeBridge>();
}

void SdkServicesFactory::Destroy() {
  // The store stays open: the application context closes it when it ends.
  engine::ResetProcessState(engine::KeepStore::Yes);
}

}  // namespace game
