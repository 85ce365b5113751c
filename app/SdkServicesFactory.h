#pragma once
// Makes the SDK's platform services and helpers for this desktop program: the local services over
// the data directory (events.jsonl, crash.log), the desktop native helper, the SDK configuration
// document with the user's keys laid over it. The program's context calls Create once before the
// SDK starts and Destroy at the end; each holder it fills has its own reset.
#include <string>

#include "engine/Scene.h"
#include "engine/Screen.h"

namespace tilestack {

struct SdkServicesConfig {
  std::string dataDir;
  std::string specialsFile;    // may be empty
  std::string carrierCountry;  // may be empty
  std::string attribution = "organic";
  const engine::Screen* screen = nullptr;
};

class SdkServicesFactory {
 public:
  static void Create(const SdkServicesConfig& config);
  // The SDK's root object with the game's hooks below it; its creation runs the SDK's start-up.
  // Made before the play scene's first frame: the board builder reads the test tag then.
  static void CreateLifecycle(engine::Scene& scene, const SdkServicesConfig& config);
  // Writes out what the services still hold and resets every holder Create filled.
  static void Destroy();
};

}  // namespace tilestack
