#pragma once
// Mono 16-bit PCM in memory. Clips are few and short (clicks, matches, jingles), so they are kept
// whole; placeholder clips are synthesised until recorded sounds exist.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  float Length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0; }

  // A short tone with an exponential decay: frequency in Hz, length in seconds.
  static std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds, float decay = 8.0f);
};

}  // namespace engine
