#include "engine/sdl/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace engine {
namespace {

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

// Without a sound card, probing for a device makes OpenAL Soft and ALSA print a dozen lines of
// their own to stderr; the program reports the missing device once itself. ALSA's reports go to
// the debug log instead; OpenAL Soft's stay on only when asked for (debug log level, or the
// library's own ALSOFT_LOGLEVEL). libasound is looked up at run time so that nothing here
// depends on how OpenAL Soft was built.
std::once_flag quieted;

void QuietSoundLibraries() {
  if (!Log::Enabled(LogLevel::Debug)) setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY);  // kept open: the handler stays registered
  if (!alsa) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&AlsaErrorToLog);
}

}  // namespace

void OpenAlAudioBackend::PrepareToOpen() { std::call_once(quieted, QuietSoundLibraries); }

bool OpenAlAudioBackend::Open() {
  PrepareToOpen();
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
  // OpenAL Soft's wave-file writer (what sound tests record through) keeps the timeline: paused,
  // it would cut the silences between sounds out of the recording.
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  const bool recording = drivers && std::string_view(drivers).substr(0, 4) == "wave";
  if (!recording && alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
    _pauseDevice = alcGetProcAddress(device, "alcDevicePauseSOFT");
    _resumeDevice = alcGetProcAddress(device, "alcDeviceResumeSOFT");
    if (!_pauseDevice || !_resumeDevice) _pauseDevice = _resumeDevice = nullptr;
  }
  return true;
}

void OpenAlAudioBackend::Tick(double) {
  if (_paused || !_pauseDevice) return;
  for (ALuint s : _sources) {
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
  }
  reinterpret_cast<LPALCDEVICEPAUSESOFT>(_pauseDevice)(static_cast<ALCdevice*>(_device));
  _paused = true;
}

double OpenAlAudioBackend::SecondsUntilDue() {
  constexpr double never = std::numeric_limits<double>::infinity();
  if (_paused || !_pauseDevice) return never;
  double last = 0;
  for (ALuint s : _sources) {
    ALint state = 0, looping = 0, buffer = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) continue;
    alGetSourcei(s, AL_LOOPING, &looping);
    if (looping) return never;  // the device runs for as long as the loop does
    alGetSourcei(s, AL_BUFFER, &buffer);
    ALint bytes = 0, frequency = 0;
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &bytes);
    alGetBufferi(static_cast<ALuint>(buffer), AL_FREQUENCY, &frequency);
    ALfloat offset = 0, pitch = 1;
    alGetSourcef(s, AL_SEC_OFFSET, &offset);
    alGetSourcef(s, AL_PITCH, &pitch);
    if (frequency <= 0 || pitch <= 0) continue;
    const double length = static_cast<double>(bytes) / sizeof(int16_t) / frequency;  // mono 16-bit clips
    last = std::max(last, (length - static_cast<double>(offset)) / static_cast<double>(pitch));
  }
  return last;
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
  if (_paused) {
    reinterpret_cast<LPALCDEVICERESUMESOFT>(_resumeDevice)(static_cast<ALCdevice*>(_device));
    _paused = false;
  }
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
