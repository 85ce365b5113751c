#pragma once
// A family of variant clips with a default volume and pitch and a random spread, played through
// the SoundManager's pool so overlapping effects do not cut each other off. Indices wrap both
// ways (a negative index counts from the end); a group without clips plays nothing and says so
// once.
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"

namespace QIV::EngineHelpers {

class SoundGroup {
 public:
  std::string name;
  std::vector<std::shared_ptr<engine::AudioClip>> sounds;
  float defaultVolume = 1, defaultPitch = 1, defaultVolumeVariability = 0, defaultPitchVariability = 0;

  int SoundCount() const { return static_cast<int>(sounds.size()); }
  // Clip index mod SoundCount; null for an empty group.
  std::shared_ptr<engine::AudioClip> GetSoundAt(int index) const;
  std::shared_ptr<engine::AudioClip> GetRandomSound() const;
  // Advances the cursor first: the first call gives clip 1 when there are several.
  std::shared_ptr<engine::AudioClip> GetNextSound();

  void PlayRandom() const;
  void PlayRandom(float volume, float pitch, float volumeVariability, float pitchVariability) const;
  void PlayNext();
  void PlayNext(float volume, float pitch, float volumeVariability, float pitchVariability);
  void PlaySoundAt(int index) const;

 private:
  bool Playable() const;
  int _index = 0;
  mutable bool _toldEmpty = false;
};

}  // namespace QIV::EngineHelpers
