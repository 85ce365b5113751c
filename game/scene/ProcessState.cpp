#include "game/scene/ProcessState.h"

#include "engine/Audio.h"
#include "engine/Clipboard.h"
#include "engine/LookComposer.h"
#include "engine/TextInput.h"
#include "engine/UrlOpener.h"
#include "engine/Clock.h"
#include "engine/Rumble.h"
#include "engine/Random.h"
#include "engine/ScreenStack.h"
#include "game/capsules/GachaLogger.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/catalogue/TileLookup.h"
#include "game/input/InputManager.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/palette/PaletteManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/progression/StreakManager.h"
#include "game/screens/MenuFlags.h"
#include "game/settings/SettingsManager.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/enginehelpers/SoundManager.h"
#include "sdk/ads/AdServices.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"
#include "sdk/helpers/QIVAdalytics.h"
#include "engine/EpochClock.h"
#include "engine/MainThreadQueue.h"
#include "engine/NativeMessages.h"
#include "sdk/helpers/QIVNativeBridge.h"
#include "sdk/helpers/QIVNotifications.h"
#include "sdk/helpers/QIVRemoteConfig.h"
#include "game/hooks/QIVUniques.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVFunctionCaller.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVLifecycle.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/helpers/QIVRateAndReview.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/helpers/Specials.h"
#include "sdk/services/SdkServices.h"
#include "sdk/popups/DevModePopups.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/saving/QIVSave.h"

namespace game {

namespace {
void ResetHolders(bool keepStore) {
  // The game, top down.
  BoardInput::Reset();
  BoardBuilder::Reset();
  GameLoseManager::Reset();
  MenuManager::Reset();
  MenuFlags::Reset();
  GachaOpenManager::Reset();
  GachaLogger::Reset();
  GachaEarnManager::Reset();
  InputManager::Reset();
  TileLookup::Reset();
  PaletteManager::Reset();
  LevelProgressionManager::Reset();
  StreakManager::Reset();
  SettingsManager::Reset();
  // The SDK.
  QIV::Popups::PopupManager::Reset();
  QIV::Popups::DevModePopups::Reset();
  QIV::EngineHelpers::SoundManager::Reset();
  QIV::EngineHelpers::Haptics::Reset();
  QIV::EngineHelpers::AspectRatioManager::Reset();
  QIV::EngineHelpers::AspectRatioSafeAreaAligner::Reset();  // no banner
  QIVUniques::Reset();
  QIV::Helpers::QIVLifecycle::Reset();
  QIV::Helpers::QIVAdHelper::Reset();
  QIV::Helpers::QIVRateAndReview::Reset();
  QIV::Helpers::QIVUniquesBridge::Reset();
  QIV::Helpers::QIVAnalytics::Reset();
  QIV::Helpers::QIVRemoteConfig::Reset();
  QIV::Helpers::QIVNativeBridge::Reset();
  QIV::Helpers::QIVNotifications::Reset();
  QIV::Helpers::QIVLegal::Reset();
  QIV::Helpers::QIVAdalytics::Reset();
  QIV::Helpers::QIVDebug::Reset();
  QIV::Helpers::QIVFunctionCaller::Reset();
  QIV::Helpers::Specials::Reset();
  QIV::Helpers::QIVNativeMisc::Reset();
  QIV::Helpers::QIVUtilities::UseScreen(nullptr);
  QIV::Services::AdServices::Reset();  // before the sink its records go to
  QIV::Services::SdkServices::Reset();  // writes out what the local services still hold
  if (!keepStore) QIV::Saving::QIVSave::Reset();
  // The engine.
  engine::ScreenStack::Shared().Clear();
  engine::MainThreadQueue::Shared().Clear();
  engine::NativeMessages::Reset();
  engine::Random::InitState(0);
  engine::Audio::Reset();
  engine::Rumble::Reset();
  engine::EpochClock::Reset();  // the SDK's fixed time, and the wall clock's offset with it
  engine::UrlOpener::Reset();
  engine::Clipboard::Reset();
  engine::TextInput::Reset();
  engine::LookComposer::Reset();
}
}  // namespace

// After this call the store has no bridge, so a new one must be set up before anything is saved or
// loaded.
void ResetProcessState() { ResetHolders(false); }
// Saved progress survives while every controller is rebuilt from nothing, so the next scene has to
// restore itself from the store.
void ResetProcessStateKeepingStore() { ResetHolders(true); }

}  // namespace game
