#pragma once
// A family of variant clips with a default volume and pitch and a random spread. Played through
// the SoundManager's pool so overlapping effects do not cut each other off.
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"

namespace QIV::EngineHelpers {

class SoundGroup {
 public:
  std::string name;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  float volume = 1, pitch = 1, volumeVariability = 0, pitchVariability = 0;

  int SoundCount() const { return static_cast<int>(clips.size()); }
  void PlayRandom() const { PlayRandom(volume, pitch, volumeVariability, pitchVariability); }
  void PlayRandom(float vol, float pit, float volVar, float pitVar) const;

  // A stand-in group of synthesised tones until recorded sounds exist.
  static SoundGroup Placeholder(std::string name, float baseFrequency, float seconds, int variants = 3);
};

}  // namespace QIV::EngineHelpers
