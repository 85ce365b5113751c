#pragma once
// Owns a fixed pool of audio sources and plays each request on the next one in turn.
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "sdk/enginehelpers/SoundGroup.h"

namespace QIV::EngineHelpers {

class SoundManager : public engine::Component {
 public:
  static constexpr int AUDIO_SOURCE_COUNT = 60;
  SoundGroup buttonSound;
  std::string group = "SFX";

  static void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch,
                        float volumeVariability, float pitchVariability);
  static void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch);
  static void PlayButtonSound();
  static void SetSoundsDisabled(bool disabled) { _disabledSounds = disabled; }
  static bool Initialized() { return _initialized; }
  static int PlayCount() { return _playCount; }
  static void ResetForTesting();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline std::vector<engine::AudioSource*> _audioSources;
  static inline int _audioIndex = 0;
  static inline bool _disabledSounds = false;
  static inline bool _initialized = false;
  static inline const SoundGroup* bSound = nullptr;
  static inline int _playCount = 0;
};

}  // namespace QIV::EngineHelpers
