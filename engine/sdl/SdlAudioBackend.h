#pragma once
// Sound through SDL's own audio: one device stream (16-bit mono), into which a callback on SDL's
// audio thread mixes the playing voices, each resampled to its pitch (linear interpolation), so a
// clip plays at any pitch without a copy per pitch. Open() fails when no device exists (no sound
// server, no card); the program then uses the silent backend.
//
// An open device keeps SDL's audio thread waking every buffer even while silent, so the device is
// closed once nothing has played for LINGER_SECONDS and opened again by the next sound. SDL's
// "disk" driver (what sound tests record through) is never closed: it records the timeline.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/AudioBackend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int RATE = 44100;
  static constexpr double LINGER_SECONDS = 2.0;

  explicit SdlAudioBackend(double lingerSeconds = LINGER_SECONDS) : _linger(lingerSeconds) {}
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // May run on a worker while the main thread opens the window: it starts SDL's audio alone,
  // without the subsystem counts SDL_Init keeps.
  bool Open();
  const char* Name() const override { return "sdl"; }
  VoiceId CreateVoice() override;
  void Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPitch(VoiceId voice, float pitch) override;
  bool IsPlaying(VoiceId voice) override;
  void Tick(double realSeconds) override;
  double SecondsUntilDue() override;
  bool DeviceOpen() const { return _device != 0; }

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // in the clip's samples
    double step = 1;      // clip samples per device sample: pitch and the rates' ratio
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool playing = false;
  };
  static void Mix(void* self, uint8_t* stream, int bytes);
  void MixInto(int16_t* out, int frames);
  bool OpenDevice();
  void CloseDevice();
  Voice* Find(VoiceId id);
  bool AnyPlaying() const;  // with the device locked, or closed

  uint32_t _device = 0;  // SDL_AudioDeviceID; 0 while closed
  bool _audioStarted = false;
  bool _recording = false;
  double _linger;
  double _quietFor = 0;  // seconds the open device has had nothing to play
  std::vector<Voice> _voices;
  std::vector<float> _mix;  // the callback's scratch, sized once per buffer size
};

}  // namespace engine
