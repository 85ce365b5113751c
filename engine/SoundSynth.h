#pragma once
// A small parametric synthesiser for the game's effects. A preset is a few voices (sine, square,
// triangle, saw or noise) each with its own start, length, pitch sweep and percussive envelope,
// summed, low-passed, given a short echo tail and mastered to a fixed peak, so every clip is
// equally loud before the game's volumes apply. Rendering is plain arithmetic on the calling
// thread: a whole effect set takes a few milliseconds.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AudioClip.h"

namespace engine {

enum class SynthWave { Sine, Square, Triangle, Saw, Noise };

struct SynthVoice {
  SynthWave wave = SynthWave::Sine;
  float frequency = 440;     // Hz at the voice's start
  float frequencyEnd = 0;    // Hz at its end (exponential sweep); 0 = no sweep
  float start = 0;           // seconds into the clip
  float length = 0.1f;       // seconds
  float attack = 0.005f;     // seconds to full level
  float decay = 8;           // exponential fall per second after the attack
  float gain = 1;
  float vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
};

struct SynthPreset {
  std::string name;
  std::vector<SynthVoice> voices;
  float lowpassHz = 0;      // 0 = no filter
  float highpassHz = 0;     // 0 = no filter
  float echoDelay = 0.06f;  // seconds
  float echoFeedback = 0;   // 0 = no tail
  float tail = 0;           // extra seconds rendered after the last voice ends
  float peak = 0.95f;       // mastered peak, of full scale
  float drive = 1.5f;       // soft saturation before mastering: louder at low volumes
  int sampleRate = 32000;  // effects have nothing above 16 kHz worth the extra samples

  float Length() const;
};

class SoundSynth {
 public:
  // Renders one clip. Nonsense numbers (negative lengths, NaN) render silence of the valid part;
  // a clip is capped at kMaxSeconds.
  static std::shared_ptr<AudioClip> Render(const SynthPreset& preset);
  // Reads one preset object; throws AssetError naming file and pointer on a bad member.
  static SynthPreset FromJson(const nlohmann::ordered_json& obj, const std::string& file, const std::string& pointer);
  static constexpr float kMaxSeconds = 4;
};

}  // namespace engine
