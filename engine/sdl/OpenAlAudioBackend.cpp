#include "engine/sdl/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/Log.h"

namespace engine {

bool OpenAlAudioBackend::Open() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  _device = device;
  _context = context;
  return true;
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
  if (!_context) return;
  if (!_sources.empty()) alDeleteSources(static_cast<ALsizei>(_sources.size()), _sources.data());
  for (auto& [clip, entry] : _buffers) alDeleteBuffers(1, &entry.second);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(_context));
  alcCloseDevice(static_cast<ALCdevice*>(_device));
}

VoiceId OpenAlAudioBackend::CreateVoice() {
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  _sources.push_back(source);
  return static_cast<VoiceId>(_sources.size());
}

unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = _buffers.find(clip.get());
  if (it != _buffers.end() && !it->second.first.expired()) return it->second.second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(),
               static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
  _buffers[clip.get()] = {clip, buffer};
  return buffer;
}

void OpenAlAudioBackend::Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, float gain, float pitch,
                              bool loop) {
  if (voice <= 0 || static_cast<size_t>(voice) > _sources.size() || !clip || clip->samples.empty()) return;
  const ALuint s = _sources[static_cast<size_t>(voice) - 1];
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  alSourcef(s, AL_GAIN, gain);
  alSourcef(s, AL_PITCH, pitch > 0.01f ? pitch : 0.01f);
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(s);
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
  if (voice > 0 && static_cast<size_t>(voice) <= _sources.size()) alSourceStop(_sources[static_cast<size_t>(voice) - 1]);
}

void OpenAlAudioBackend::SetGain(VoiceId voice, float gain) {
  if (voice > 0 && static_cast<size_t>(voice) <= _sources.size())
    alSourcef(_sources[static_cast<size_t>(voice) - 1], AL_GAIN, gain);
}

void OpenAlAudioBackend::SetPitch(VoiceId voice, float pitch) {
  if (voice > 0 && static_cast<size_t>(voice) <= _sources.size())
    alSourcef(_sources[static_cast<size_t>(voice) - 1], AL_PITCH, pitch > 0.01f ? pitch : 0.01f);
}

bool OpenAlAudioBackend::IsPlaying(VoiceId voice) {
  if (voice <= 0 || static_cast<size_t>(voice) > _sources.size()) return false;
  ALint state = 0;
  alGetSourcei(_sources[static_cast<size_t>(voice) - 1], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace engine
