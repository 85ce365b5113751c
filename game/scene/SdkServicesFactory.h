#pragma once
// Makes the SDK's platform services and helpers for this desktop program: the local services over
// the data directory (events.jsonl, crash.log), the desktop native helper, and the SDK's root
// object with the game's hooks. The application context calls it (StartSdk); each holder it fills
// registers its own reset with engine::ResetProcessState.
#include <optional>
#include <string>

#include "engine/Scene.h"
#include "sdk/ads/AdNetworkConfig.h"
#include "engine/Screen.h"
#include "sdk/services/ConsentPlatformSettings.h"

namespace game {

struct SdkServicesConfig {
  std::string dataDir;
  std::string stateDir;  // the event logs and crash.log; empty: dataDir
  std::string cacheDir;  // the remote configuration's cache; empty: dataDir
  std::string specialsFile;    // may be empty
  std::string carrierCountry;  // may be empty
  std::string attribution = "organic";
  std::string ads;  // --ads: every full-screen ad fills and plays so ("reward", ...); empty: as the network says
  std::string notificationIcon;  // the desktop's icon name for notifications; may be empty
  std::string remoteConfig;    // a file or an http(s) address of the server's values; may be empty
  QIV::Services::ConsentPlatformSettings consent;  // how the local consent platform answers
  bool termsAccepted = false;                      // start as a player who accepted the terms
  std::string review;  // the local review service's settings (LocalReviewService.h); empty: defaults
  const engine::Screen* screen = nullptr;
  // The simulated ad network's behaviour; none: the asset folder's sdk/ad-network.json.
  std::optional<QIV::Services::AdNetworkConfig> adNetwork;
  bool headless = false;  // full-screen ads close themselves (headlessAutoCloseAfterS)
};

class SdkServicesFactory {
 public:
  static void Create(const SdkServicesConfig& config);
  // The simulated ad services and the layer that draws their ads, then the SDK's root object with
  // the game's hooks below it; its creation runs the SDK's start-up.
  // Made before the play scene's first frame: the board builder reads the test tag then.
  static void CreateLifecycle(engine::Scene& scene, const SdkServicesConfig& config);
  // Writes out what the services still hold and resets every holder Create filled (the whole
  // process state but the store).
  static void Destroy();
};

}  // namespace game
