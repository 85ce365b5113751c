#include "engine/Audio.h"

#include "engine/ProcessState.h"

#include <algorithm>

namespace engine {
namespace {
struct AudioState {
  std::unique_ptr<AudioBackend> backend;
  std::map<std::string, float> groups;
  float master = 1;
};
AudioState& A() {
  static AudioState s;
  return s;
}
}  // namespace

VoiceId SilentAudioBackend::CreateVoice() {
  _voices.emplace_back();
  // Ids are the index plus one, which leaves 0 free to mean "no voice" in AudioSource.
  return static_cast<VoiceId>(_voices.size());
}

SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId id) {
  if (id <= 0 || static_cast<size_t>(id) > _voices.size()) return nullptr;
  return &_voices[static_cast<size_t>(id) - 1];
}

void SilentAudioBackend::Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, float, float pitch, bool loop) {
  Voice* v = Find(voice);
  if (!v || !clip) return;
  ++_plays;
  v->length = clip->Length();
  // The floor keeps the division below away from zero and negative pitches. A 2 s clip at pitch 2
  // gets 1 s remaining.
  v->pitch = pitch > 0.01f ? pitch : 0.01f;
  v->loop = loop;
  v->remaining = static_cast<double>(v->length / v->pitch);
}

void SilentAudioBackend::Stop(VoiceId voice) {
  if (Voice* v = Find(voice)) {
    v->remaining = 0;
    // IsPlaying reports a looping voice as playing whatever its remaining time, so clearing that
    // time alone would not stop it.
    v->loop = false;
  }
}

void SilentAudioBackend::SetPitch(VoiceId voice, float pitch) {
  if (Voice* v = Find(voice)) v->pitch = pitch > 0.01f ? pitch : 0.01f;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) {
  Voice* v = Find(voice);
  return v && (v->loop || v->remaining > 0);
}

void SilentAudioBackend::Tick(double realSeconds) {
  for (Voice& v : _voices) {
    if (v.remaining > 0) v.remaining -= realSeconds;
  }
}

// Voice ids belong to the backend that made them, so set it before any AudioSource wakes.
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) { A().backend = std::move(backend); }

AudioBackend& Audio::Backend() {
  if (!A().backend) A().backend = std::make_unique<SilentAudioBackend>();
  return *A().backend;
}

void Audio::SetGroupVolume(const std::string& group, float volume) { A().groups[group] = std::clamp(volume, 0.0f, 1.0f); }

// A group that was never set counts as full volume.
float Audio::GroupVolume(const std::string& group) {
  auto it = A().groups.find(group);
  return it == A().groups.end() ? 1.0f : it->second;
}

void Audio::SetMasterVolume(float volume) { A().master = std::clamp(volume, 0.0f, 1.0f); }
float Audio::MasterVolume() { return A().master; }

void Audio::Reset() {
  A().backend.reset();
  A().groups.clear();
  A().master = 1;
}

void AudioSource::Awake() { _voice = Audio::Backend().CreateVoice(); }

void AudioSource::OnDestroy() {
  if (_voice) Audio::Backend().Stop(_voice);
}

void AudioSource::Play() {
  if (!clip || !_voice) return;
  Audio::Backend().Play(_voice, clip, volume * Audio::GroupVolume(mixerGroup) * Audio::MasterVolume(), pitch, loop);
}

void AudioSource::Stop() {
  if (_voice) Audio::Backend().Stop(_voice);
}

bool AudioSource::IsPlaying() const { return _voice && Audio::Backend().IsPlaying(_voice); }

void AudioSource::Refresh() {
  if (!_voice) return;
  Audio::Backend().SetGain(_voice, volume * Audio::GroupVolume(mixerGroup) * Audio::MasterVolume());
  Audio::Backend().SetPitch(_voice, pitch);
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"Audio", engine::ResetStage::Engine,
                                                           &engine::Audio::Reset};
}  // namespace
