#pragma once
// Sound through OpenAL Soft: one AL source per voice, one buffer per clip. Open() fails when no
// device exists (no sound server); the program then uses the silent backend.
#include <map>
#include <memory>
#include <vector>

#include "engine/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend : public AudioBackend {
 public:
  OpenAlAudioBackend() = default;
  ~OpenAlAudioBackend() override;
  OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
  OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

  // May run on a worker (opening a device can take a while behind a sound server), once
  // PrepareToOpen has run on the main thread: it sets an environment variable, which must not
  // race other threads reading the environment.
  static void PrepareToOpen();
  bool Open();
  const char* Name() const override { return "openal"; }
  VoiceId CreateVoice() override;
  void Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPitch(VoiceId voice, float pitch) override;
  bool IsPlaying(VoiceId voice) override;
  // The device's mixer runs (waking about a hundred times a second) only while a sound plays.
  void Tick(double realSeconds) override;
  double SecondsUntilDue() override;

 private:
  unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
  void* _device = nullptr;
  void* _context = nullptr;
  // Where the device can pause (ALC_SOFT_pause_device); null otherwise.
  void* _pauseDevice = nullptr;
  void* _resumeDevice = nullptr;
  bool _paused = false;
  std::vector<unsigned> _sources;
  std::map<const AudioClip*, std::pair<std::weak_ptr<AudioClip>, unsigned>> _buffers;
};

}  // namespace engine
