#pragma once
// The process-wide audio system: one backend, mixer groups with volumes, and the AudioSource
// component. Effective gain = source volume x group volume x master volume.
#include <map>
#include <memory>
#include <string>

#include "engine/AudioBackend.h"
#include "engine/Component.h"

namespace engine {

class Audio {
 public:
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend& Backend();  // a silent backend when none was set
  static void SetGroupVolume(const std::string& group, float volume);
  static float GroupVolume(const std::string& group);
  static void SetMasterVolume(float volume);
  static float MasterVolume();
  static void Reset();
};

class AudioSource : public Component {
 public:
  AudioSource() { SetReceivesFrameCalls(false); }
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  std::string mixerGroup = "SFX";

  void Play();
  void Stop();
  bool IsPlaying() const;
  // Re-applies volume and pitch to a playing voice (after changing them).
  void Refresh();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  VoiceId _voice = 0;
};

}  // namespace engine
