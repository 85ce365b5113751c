#include "game/scene/ApplicationContext.h"

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ProcessState.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/DesktopSaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace game {

ApplicationContext::ApplicationContext(const Settings& settings) {
  // Whatever a previous owner left (a test, an earlier run of a bot) is gone first.
  engine::ResetProcessState();
  if (settings.dataDir.empty()) {
    _store = std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::OpenInMemory());
  } else {
    // A damaged or unwritable save is reported by the store itself; the game plays on either way.
    _store = engine::StoredSettings::OpenShared(settings.dataDir);
  }
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::DesktopSaveBridge>(_store));
  QIV::Helpers::QIVAnalytics::Shared();
  engine::Random::InitState(0);
  QIV::EngineHelpers::Haptics::SetEnabled(true);
}

ApplicationContext::~ApplicationContext() {
  engine::ResetProcessState();
  _store.reset();
  engine::StoredSettings::CloseShared();
}

void ApplicationContext::StartSdk(engine::Scene& scene, SdkServicesConfig config) {
  config.screen = &scene.screen();
  SdkServicesFactory::Create(config);
  SdkServicesFactory::CreateLifecycle(scene, config);
}

void ApplicationContext::UseSoundDevice(std::unique_ptr<engine::AudioBackend> device) {
  if (device) {
    engine::Audio::SetBackend(std::move(device));
  } else {
    engine::Audio::SetBackend(std::make_unique<engine::SilentAudioBackend>());
  }
}

}  // namespace game
