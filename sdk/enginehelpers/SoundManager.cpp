#include "sdk/enginehelpers/SoundManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace QIV::EngineHelpers {

void SoundManager::Awake() {
  bSound = &buttonSound;
  _audioSources.clear();
  for (int i = 0; i < AUDIO_SOURCE_COUNT; ++i) {
    auto& src = gameObject().AddComponent<engine::AudioSource>();
    src.mixerGroup = group;
    _audioSources.push_back(&src);
  }
  _audioIndex = 0;
  _initialized = true;
}

void SoundManager::OnDestroy() { ResetForTesting(); }

void SoundManager::ResetForTesting() {
  _audioSources.clear();
  _audioIndex = 0;
  _initialized = false;
  bSound = nullptr;
  _disabledSounds = false;
  _playCount = 0;
}

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch,
                             float volumeVariability, float pitchVariability) {
  if (_disabledSounds || !_initialized || !clip || _audioSources.empty()) return;
  // The spread uses its own draws from the shared generator, like every other game draw.
  const float v = volume + engine::Random::Range(-volumeVariability, volumeVariability);
  const float p = pitch + engine::Random::Range(-pitchVariability, pitchVariability);
  _audioIndex = (_audioIndex + 1) % static_cast<int>(_audioSources.size());
  engine::AudioSource* src = _audioSources[static_cast<size_t>(_audioIndex)];
  src->clip = clip;
  src->volume = std::clamp(v, 0.0f, 1.0f);
  src->pitch = std::max(0.05f, p);
  src->Play();
  ++_playCount;
}

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch) {
  PlaySound(clip, volume, pitch, 0, 0);
}

void SoundManager::PlayButtonSound() {
  if (_initialized && bSound && bSound->SoundCount() > 0) bSound->PlayRandom();
}

void SoundGroup::PlayRandom(float vol, float pit, float volVar, float pitVar) const {
  if (clips.empty()) return;
  const int i = engine::Random::Range(0, SoundCount());
  SoundManager::PlaySound(clips[static_cast<size_t>(i)], vol, pit, volVar, pitVar);
}

SoundGroup SoundGroup::Placeholder(std::string name, float baseFrequency, float seconds, int variants) {
  SoundGroup g;
  g.name = name;
  for (int i = 0; i < variants; ++i) {
    g.clips.push_back(engine::AudioClip::Tone(name + "-" + std::to_string(i),
                                              baseFrequency * (1.0f + 0.06f * static_cast<float>(i)), seconds));
  }
  return g;
}

}  // namespace QIV::EngineHelpers
