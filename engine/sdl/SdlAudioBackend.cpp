#include "engine/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr int BUFFER_FRAMES = 512;  // about 12 ms at 44.1 kHz

// Holds the audio thread off the voices while the main thread changes them.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : _device(device) {
    if (_device) SDL_LockAudioDevice(_device);
  }
  ~DeviceLock() {
    if (_device) SDL_UnlockAudioDevice(_device);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID _device;
};

float ClampPitch(float pitch) { return pitch > 0.01f ? pitch : 0.01f; }

// ALSA's error reporter: file, line, function, error number, then a printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

__attribute__((format(printf, 5, 6))) void AlsaErrorToLog(const char* /*file*/, int /*line*/, const char* function,
                                                           int /*err*/, const char* fmt, ...) {
  if (!Log::Enabled(LogLevel::Debug)) return;
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  Log::Debug("ALSA", std::string(function ? function : "?") + ": " + text);
}

// Without a sound card, probing for a device makes ALSA print lines of its own to stderr; the
// program reports the missing device once itself, and ALSA's reports go to the debug log.
// libasound is looked up at run time (SDL loads it the same way, when it is there at all).
std::once_flag quieted;

void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY);  // kept open: the handler stays registered
  if (!alsa) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&AlsaErrorToLog);
}

}  // namespace

bool SdlAudioBackend::Open() {
  std::call_once(quieted, QuietAlsa);
  if (!_audioStarted) {
    if (SDL_AudioInit(nullptr) != 0) {
      Log::Debug("Audio", std::string("SDL audio: ") + SDL_GetError());
      return false;
    }
    _audioStarted = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    _recording = driver && std::strcmp(driver, "disk") == 0;
  }
  return OpenDevice();
}

bool SdlAudioBackend::OpenDevice() {
  if (_device) return true;
  SDL_AudioSpec want{};
  want.freq = RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BUFFER_FRAMES;
  want.callback = &SdlAudioBackend::Mix;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to what the device takes, so the mix is always this format.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!_device) {
    Log::Debug("Audio", std::string("SDL audio device: ") + SDL_GetError());
    return false;
  }
  _mix.assign(static_cast<size_t>(have.samples), 0.0f);
  _quietFor = 0;
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void SdlAudioBackend::CloseDevice() {
  if (!_device) return;
  SDL_CloseAudioDevice(_device);  // joins the audio thread: nothing mixes after this
  _device = 0;
}

SdlAudioBackend::~SdlAudioBackend() {
  CloseDevice();
  if (_audioStarted) SDL_AudioQuit();
}

void SdlAudioBackend::Mix(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudioBackend*>(self)->MixInto(reinterpret_cast<int16_t*>(stream),
                                                bytes / static_cast<int>(sizeof(int16_t)));
}

void SdlAudioBackend::MixInto(int16_t* out, int frames) {
  if (_mix.size() < static_cast<size_t>(frames)) _mix.resize(static_cast<size_t>(frames));  // not expected
  std::fill(_mix.begin(), _mix.begin() + frames, 0.0f);
  for (Voice& v : _voices) {
    if (!v.playing || !v.clip) continue;
    const std::vector<int16_t>& s = v.clip->samples;
    const double length = static_cast<double>(s.size());
    for (int i = 0; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.loop) {
          v.playing = false;
          break;
        }
        v.position = std::fmod(v.position, length);
      }
      const size_t at = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      const float a = s[at];
      const float b = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
      _mix[static_cast<size_t>(i)] += (a + (b - a) * frac) * v.gain;
      v.position += v.step;
    }
  }
  for (int i = 0; i < frames; ++i) {
    out[i] = static_cast<int16_t>(std::clamp(_mix[static_cast<size_t>(i)], -32768.0f, 32767.0f));
  }
}

SdlAudioBackend::Voice* SdlAudioBackend::Find(VoiceId id) {
  return id > 0 && static_cast<size_t>(id) <= _voices.size() ? &_voices[static_cast<size_t>(id) - 1] : nullptr;
}

bool SdlAudioBackend::AnyPlaying() const {
  return std::any_of(_voices.begin(), _voices.end(), [](const Voice& v) { return v.playing; });
}

VoiceId SdlAudioBackend::CreateVoice() {
  DeviceLock lock(_device);
  _voices.emplace_back();
  return static_cast<VoiceId>(_voices.size());
}

void SdlAudioBackend::Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop) {
  Voice* found = Find(voice);
  if (!found || !clip || clip->samples.empty() || clip->sampleRate <= 0) return;
  if (!_device && !OpenDevice()) return;  // the device went away: this sound is lost, not the game
  DeviceLock lock(_device);
  Voice& v = *found;  // opening the device leaves the voices where they are
  v.clip = clip;
  v.position = 0;
  v.gain = gain;
  v.pitch = ClampPitch(pitch);
  v.step = static_cast<double>(v.pitch) * clip->sampleRate / RATE;
  v.loop = loop;
  v.playing = true;
  _quietFor = 0;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  DeviceLock lock(_device);
  if (Voice* v = Find(voice)) v->playing = false;
}

void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
  DeviceLock lock(_device);
  if (Voice* v = Find(voice)) v->gain = gain;
}

void SdlAudioBackend::SetPitch(VoiceId voice, float pitch) {
  DeviceLock lock(_device);
  Voice* v = Find(voice);
  if (!v) return;
  v->pitch = ClampPitch(pitch);
  if (v->clip) v->step = static_cast<double>(v->pitch) * v->clip->sampleRate / RATE;
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) {
  DeviceLock lock(_device);
  const Voice* v = Find(voice);
  return v && v->playing;
}

void SdlAudioBackend::Tick(double realSeconds) {
  if (!_device || _recording) return;
  bool playing = false;
  {
    DeviceLock lock(_device);
    playing = AnyPlaying();
  }
  _quietFor = playing ? 0 : _quietFor + realSeconds;
  if (_quietFor >= _linger) CloseDevice();
}

double SdlAudioBackend::SecondsUntilDue() {
  constexpr double never = std::numeric_limits<double>::infinity();
  if (!_device || _recording) return never;
  DeviceLock lock(_device);
  double last = 0;
  for (const Voice& v : _voices) {
    if (!v.playing || !v.clip) continue;
    if (v.loop) return never;  // the device stays open for as long as the loop plays
    const double left = (static_cast<double>(v.clip->samples.size()) - v.position) / v.step;
    last = std::max(last, left / RATE);
  }
  // Awake until the last sound ends, then for the linger, after which a tick closes the device.
  return last + std::max(0.0, _linger - _quietFor);
}

}  // namespace engine
