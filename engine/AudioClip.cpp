/*
 * Synthesises a sine tone sample by sample, shaping it with a short rise and an exponential decay.
 */
#include "engine/AudioClip.h"

#include <cmath>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float frequency, float seconds, float decay) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  const int n = static_cast<int>(static_cast<float>(clip->sampleRate) * seconds);
  clip->samples.resize(static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(clip->sampleRate);
    // The rise reaches 1 after 2.5 ms (t * 400), so the tone starts from silence without a click.
    const float env = std::exp(-decay * t) * std::min(1.0f, t * 400.0f);
    const float v = std::sin(2.0f * 3.14159265f * frequency * t) * env * 0.6f;
    clip->samples[static_cast<size_t>(i)] = static_cast<int16_t>(v * 32767.0f);
  }
  return clip;
}

}  // namespace engine
