/*
 * Picks a clip by index, at random or by a moving cursor and hands it to SoundManager::PlaySound.
 * The pickers first ask Playable, which also keeps the later modulo from dividing by zero; an
 * empty group yields a null clip, which the play methods skip.
 */
#include "sdk/enginehelpers/SoundGroup.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "sdk/enginehelpers/SoundManager.h"

namespace QIV::EngineHelpers {

bool SoundGroup::Playable() const {
  if (!sounds.empty()) return true;
  if (!_toldEmpty) {
    _toldEmpty = true;
    engine::Log::Warning("SoundGroup", "group \"" + name + "\" has no clips; it plays nothing");
  }
  return false;
}

std::shared_ptr<engine::AudioClip> SoundGroup::GetSoundAt(int index) const {
  if (!Playable()) return nullptr;
  const int n = SoundCount();
  int i = index % n;
  // C++ remainders keep the sign: with 4 clips, -1 % 4 is -1, and adding 4 gives 3, the last clip.
  if (i < 0) i += n;
  return sounds[static_cast<size_t>(i)];
}

std::shared_ptr<engine::AudioClip> SoundGroup::GetRandomSound() const {
  if (!Playable()) return nullptr;
  // Relies on the integer Range leaving out its upper bound; SoundCount() itself would be one past
  // the end.
  return sounds[static_cast<size_t>(engine::Random::Range(0, SoundCount()))];
}

std::shared_ptr<engine::AudioClip> SoundGroup::GetNextSound() {
  if (!Playable()) return nullptr;
  // With 3 clips the calls give 1, 2, 0, 1; a single clip repeats.
  _index = (_index + 1) % SoundCount();
  if (_index < 0) _index += SoundCount();
  return sounds[static_cast<size_t>(_index)];
}

void SoundGroup::PlayRandom() const {
  PlayRandom(defaultVolume, defaultPitch, defaultVolumeVariability, defaultPitchVariability);
}

void SoundGroup::PlayRandom(float volume, float pitch, float volumeVariability, float pitchVariability) const {
  if (auto clip = GetRandomSound()) SoundManager::PlaySound(clip, volume, pitch, volumeVariability, pitchVariability);
}

void SoundGroup::PlayNext() { PlayNext(defaultVolume, defaultPitch, defaultVolumeVariability, defaultPitchVariability); }

void SoundGroup::PlayNext(float volume, float pitch, float volumeVariability, float pitchVariability) {
  if (auto clip = GetNextSound()) SoundManager::PlaySound(clip, volume, pitch, volumeVariability, pitchVariability);
}

void SoundGroup::PlaySoundAt(int index) const {
  if (auto clip = GetSoundAt(index)) {
    SoundManager::PlaySound(clip, defaultVolume, defaultPitch, defaultVolumeVariability, defaultPitchVariability);
  }
}

}  // namespace QIV::EngineHelpers
