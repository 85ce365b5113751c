#pragma once
// Owns a fixed pool of 60 audio sources, made at creation, and plays each request on the next one
// in turn (the first request uses source 1): overlapping effects never cut each other off until 60
// are playing, and nothing is created or destroyed while playing. Requests before a manager exists
// or while sound is off are dropped. Destroying the manager clears its sources and button sound but
// keeps the player's sound-off choice for the next manager.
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
  SoundManager() { SetReceivesFrameCalls(false); }
  SoundGroup buttonSound;
  std::string group = "SFX";

  // Volume after spread is kept in 0..1 and pitch above 0.
  static void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch,
                        float volumeVariability, float pitchVariability);
  static void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch);
  static void PlayButtonSound();
  // Sounds already playing go on.
  static void SetSoundEnabled(bool enabled) { _disabledSounds = !enabled; }
  static bool SoundEnabled() { return _initialized && !_disabledSounds; }
  static bool Initialized() { return _initialized; }

  // For tests and tools: the source a request last went to, and one source of the pool.
  static int AudioIndex() { return _audioIndex; }
  static engine::AudioSource* Source(int index);
  static int PlayCount() { return _playCount; }
  static void Reset();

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
