#pragma once
// The one owner of the program's process state. It creates, in this order and only here: the save
// store over the data directory (or a private in-memory one) and the store's bridge, the
// analytics sink, the shared random source, and the device services (sound, haptics). When it
// ends, everything it made is reset (engine::ResetProcessState) and the store is closed.
//
// Tools that only read or write the store open it themselves; the game and the bots go through
// this.
#include <memory>
#include <string>

#include "engine/AudioBackend.h"
#include "engine/Scene.h"
#include "game/scene/SdkServicesFactory.h"
#include "engine/storage/StoredSettings.h"

namespace game {

class ApplicationContext {
 public:
  struct Settings {
    std::string dataDir;  // empty: a private in-memory store, gone with the context
  };

  explicit ApplicationContext(const Settings& settings);
  ~ApplicationContext();
  ApplicationContext(const ApplicationContext&) = delete;
  ApplicationContext& operator=(const ApplicationContext&) = delete;

  // The sound device the backend opened (after the first frame: showing a window does not wait
  // for it), or none: silence.
  void UseSoundDevice(std::unique_ptr<engine::AudioBackend> device);
  // The SDK's services over the data directory, then its root object in the scene, whose creation
  // runs the SDK's start-up. Before the play scene's first frame: the board builder reads the
  // test tag there. Ended with the context.
  void StartSdk(engine::Scene& scene, SdkServicesConfig config);

  engine::StoredSettings& Store() const { return *_store; }

 private:
  std::shared_ptr<engine::StoredSettings> _store;
};

}  // namespace game
