#include "sdk/enginehelpers/Haptics.h"

#include <string>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/enginehelpers/DefaultVibrationManager.h"
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#if defined(__ANDROID__)
#include "sdk/enginehelpers/AndroidVibrationManager.h"
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
#include "sdk/enginehelpers/IOSVibrationManager.h"
#endif

namespace QIV::EngineHelpers {
namespace {

std::unique_ptr<IVibrationManager> PlatformManager() {
#if defined(__ANDROID__)
  return std::make_unique<AndroidVibrationManager>();
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  return std::make_unique<IOSVibrationManager>();
#else
  // macOS lands here too, as its TARGET_OS_IPHONE is 0.
  return std::make_unique<DefaultVibrationManager>();
#endif
}

}  // namespace

void Haptics::CheckForInitialization() {
  if (_isInitialized) return;
  // A factory that returns null still counts as initialised, so it is not asked again and later
  // requests are counted but silent.
  _vibrationManager = _factory ? _factory() : PlatformManager();
  _isInitialized = true;
}

void Haptics::PlayHaptic(HapticType hapticType) {
  if (!_hapticsEnabled) return;
  const int i = static_cast<int>(hapticType);
  // An enum class can hold other ints after a cast; this check keeps _counts[i] within its seven
  // entries.
  if (i < 0 || i > 6) {
    engine::Log::Error("Haptics", "PlayHaptic: hapticType out of range (" + std::to_string(i) + ")");
    return;
  }
  CheckForInitialization();
  ++_counts[i];
  IVibrationManager* m = _vibrationManager.get();
  if (!m) return;
  switch (hapticType) {
    case HapticType::Soft: m->PlaySoft(); break;
    case HapticType::Light: m->PlayLight(); break;
    case HapticType::Medium: m->PlayMedium(); break;
    case HapticType::Heavy: m->PlayHeavy(); break;
    case HapticType::Rigid: m->PlayRigid(); break;
    case HapticType::Double: m->PlayDouble(); break;
    case HapticType::Error: m->PlayError(); break;
  }
}

void Haptics::SetFactory(Factory factory) { _factory = std::move(factory); }

int Haptics::PlayedCount(HapticType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i <= 6 ? _counts[i] : 0;
}

void Haptics::Reset() {
  _hapticsEnabled = true;
  _isInitialized = false;
  _vibrationManager.reset();
  _factory = nullptr;
  for (int& c : _counts) c = 0;
}

}  // namespace QIV::EngineHelpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"Haptics", engine::ResetStage::SdkHelpers,
                                                           &QIV::EngineHelpers::Haptics::Reset};
}  // namespace
