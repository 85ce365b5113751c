#include "sdk/enginehelpers/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/Random.h"

namespace QIV::EngineHelpers {

void SoundManager::Awake() {
  bSound = &buttonSound;
  // Drops an earlier manager's pointers, so requests go to this object's sources alone.
  _audioSources.clear();
  _audioSources.reserve(AUDIO_SOURCE_COUNT);
  for (int i = 0; i < AUDIO_SOURCE_COUNT; ++i) {
    auto& src = gameObject().AddComponent<engine::AudioSource>();
    src.mixerGroup = group;
    _audioSources.push_back(&src);
  }
  _audioIndex = 0;
  _initialized = true;
}

void SoundManager::OnDestroy() {
  if (bSound != &buttonSound) return;  // a newer manager took over
  _audioSources.clear();
  _audioIndex = 0;
  _initialized = false;
  bSound = nullptr;
}

void SoundManager::Reset() {
  _audioSources.clear();
  _audioIndex = 0;
  _initialized = false;
  bSound = nullptr;
  _disabledSounds = false;
  _playCount = 0;
}

engine::AudioSource* SoundManager::Source(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _audioSources.size()) return nullptr;
  return _audioSources[static_cast<size_t>(index)];
}

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch,
                             float volumeVariability, float pitchVariability) {
  if (_disabledSounds || !_initialized || !clip || _audioSources.empty()) return;
  // The spread uses its own draws from the shared generator, like every other game draw.
  float v = volume + engine::Random::Range(-volumeVariability, volumeVariability);
  float p = pitch + engine::Random::Range(-pitchVariability, pitchVariability);
  // A NaN or infinite sum falls back to the plain volume, then to silence.
  if (!std::isfinite(v)) v = std::isfinite(volume) ? volume : 0;
  if (!std::isfinite(p)) p = std::isfinite(pitch) ? pitch : 1;
  // Steps before use: after source 59 comes 0, and a source still playing is reused.
  _audioIndex = (_audioIndex + 1) % static_cast<int>(_audioSources.size());
  engine::AudioSource* src = _audioSources[static_cast<size_t>(_audioIndex)];
  if (!src) return;
  src->clip = clip;
  // Volume 0.9 with a spread of 0.2 can reach 1.1, which plays at 1.
  src->volume = std::clamp(v, 0.0f, 1.0f);
  src->pitch = std::max(0.05f, p);
  src->Play();
  ++_playCount;
}

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch) {
  PlaySound(clip, volume, pitch, 0, 0);
}

void SoundManager::PlayButtonSound() {
  // Checking the count here keeps an empty button group from logging its warning.
  if (_initialized && bSound && bSound->SoundCount() > 0) bSound->PlayRandom();
}

}  // namespace QIV::EngineHelpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"SoundManager", engine::ResetStage::SdkHelpers,
                                                           &QIV::EngineHelpers::SoundManager::Reset};
}  // namespace
