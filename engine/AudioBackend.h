#pragma once
// What a sound device must do. The SDL audio backend lives in engine/sdl; SilentAudioBackend keeps
// the same bookkeeping (a voice plays for clip length / pitch) without a device, for CI and
// machines with no sound server.
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/AudioClip.h"

namespace engine {

using VoiceId = int32_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  virtual VoiceId CreateVoice() = 0;
  virtual void Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  virtual bool IsPlaying(VoiceId voice) = 0;
  // Advances the backend's own clock (the silent backend ends voices with it).
  virtual void Tick(double realSeconds) {}
  // Seconds until the backend wants a Tick though nothing else is due (infinity: not until
  // something plays): a device that rests while silent learns when its last sound has ended.
  virtual double SecondsUntilDue() { return std::numeric_limits<double>::infinity(); }
};

class SilentAudioBackend : public AudioBackend {
 public:
  const char* Name() const override { return "silent"; }
  VoiceId CreateVoice() override;
  void Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId, float) override {}
  void SetPitch(VoiceId voice, float pitch) override;
  bool IsPlaying(VoiceId voice) override;
  void Tick(double realSeconds) override;
  int PlayCount() const { return _plays; }

 private:
  struct Voice {
    double remaining = 0;
    bool loop = false;
    float length = 0, pitch = 1;
  };
  Voice* Find(VoiceId id);
  std::vector<Voice> _voices;
  int _plays = 0;
};

}  // namespace engine
