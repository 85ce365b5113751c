#include "engine/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Assets.h"

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Deterministic noise: the same preset always renders the same clip.
struct Noise {
  // The xorshift state must not be 0, or it would stay 0 for good.
  uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// Returns a level within -1..1. Noise ignores the phase, so a noise voice's frequency does not
// affect its sound.
float Wave(SynthWave w, double phase, Noise& noise) {
  const double p = phase;  // kept in 0..1 by the caller
  switch (w) {
    case SynthWave::Sine: return std::sin(static_cast<float>(kTwoPi * p));
    case SynthWave::Square: return p < 0.5 ? 0.7f : -0.7f;
    case SynthWave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case SynthWave::Saw: return static_cast<float>(2 * p - 1) * 0.8f;
    case SynthWave::Noise: return noise.Next();
  }
  return 0;
}

SynthWave ParseWave(const AssetReader& r, const std::string& pointer, const std::string& s) {
  if (s == "sine") return SynthWave::Sine;
  if (s == "square") return SynthWave::Square;
  if (s == "triangle") return SynthWave::Triangle;
  if (s == "saw") return SynthWave::Saw;
  if (s == "noise") return SynthWave::Noise;
  // Fail has to throw, since no wave is returned after it.
  r.Fail(pointer, "unknown wave \"" + s + "\"");
}

float Opt(const AssetReader& r, const nlohmann::ordered_json& obj, const std::string& pointer, const char* name,
          float fallback) {
  return obj.contains(name) ? r.Float(obj, pointer, name) : fallback;
}

}  // namespace

float SynthPreset::Length() const {
  // The clip ends with the voice that finishes last, plus the tail: ends at 0.3 and 0.5 with a
  // tail of 0.2 give 0.7 seconds.
  float end = 0;
  for (const SynthVoice& v : voices) end = std::max(end, Finite(v.start, 0) + std::max(0.0f, Finite(v.length, 0)));
  return std::clamp(end + std::max(0.0f, Finite(tail, 0)), 0.0f, SoundSynth::kMaxSeconds);
}

std::shared_ptr<AudioClip> SoundSynth::Render(const SynthPreset& preset) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = preset.name;
  clip->sampleRate = std::clamp(preset.sampleRate, 8000, 96000);
  const double rate = clip->sampleRate;
  const size_t n = static_cast<size_t>(static_cast<double>(preset.Length()) * rate);
  std::vector<float> mix(n, 0.0f);
  Noise noise;

  for (const SynthVoice& v : preset.voices) {
    const float length = Finite(v.length, 0);
    if (length <= 0 || !(v.gain > 0)) continue;
    // Sample counts of a time that may be far past the clip's end, held to it before the cast.
    const auto samples = [rate, n](double seconds) {
      return static_cast<size_t>(std::clamp(seconds * rate, 0.0, static_cast<double>(n)));
    };
    const size_t first = samples(static_cast<double>(std::max(0.0f, Finite(v.start, 0))));
    const size_t count = std::min(samples(static_cast<double>(length)), n > first ? n - first : 0);
    const double f0 = static_cast<double>(std::clamp(Finite(v.frequency, 440), 1.0f, 20000.0f));
    const double f1 = v.frequencyEnd > 0 ? static_cast<double>(std::clamp(Finite(v.frequencyEnd, 0), 1.0f, 20000.0f)) : f0;
    const double attack = std::max(1.0 / rate, static_cast<double>(Finite(v.attack, 0)));
    const double decay = static_cast<double>(std::max(0.0f, Finite(v.decay, 0)));
    // Sweep and decay advance by one factor per sample: no pow or exp in the loop.
    const double sweep = count > 1 ? std::pow(f1 / f0, 1.0 / static_cast<double>(count)) : 1.0;
    const double fall = std::exp(-decay / rate);
    const size_t attackSamples = samples(attack);
    const size_t fadeSamples = std::min(count, static_cast<size_t>(0.004 * rate) + 1);
    const bool vibrato = v.vibratoDepth != 0 && v.vibratoHz > 0;
    double f = f0, env = 0, phase = 0;
    for (size_t i = 0; i < count; ++i) {
      double fi = f;
      if (vibrato) {
        const double t = static_cast<double>(i) / rate;
        fi *= std::exp2(static_cast<double>(v.vibratoDepth) / 12.0 * std::sin(kTwoPi * static_cast<double>(v.vibratoHz) * t));
      }
      phase += fi / rate;
      if (phase >= 1) phase -= std::floor(phase);
      f *= sweep;
      if (i < attackSamples) {
        env = static_cast<double>(i) / static_cast<double>(attackSamples);
      } else if (i == attackSamples) {
        env = 1;
      } else {
        env *= fall;
      }
      double e = env;
      // A short fade at the voice's end so nothing clicks.
      const size_t left = count - i;
      if (left < fadeSamples) e *= static_cast<double>(left) / static_cast<double>(fadeSamples);
      mix[first + i] += static_cast<float>(e * static_cast<double>(v.gain)) * Wave(v.wave, phase, noise);
    }
  }

  // One-pole filters: enough to take the fizz off noise and squares.
  if (preset.lowpassHz > 0 && std::isfinite(preset.lowpassHz)) {
    const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * static_cast<double>(preset.lowpassHz) / rate));
    float y = 0;
    for (float& s : mix) s = y += a * (s - y);
  }
  if (preset.highpassHz > 0 && std::isfinite(preset.highpassHz)) {
    const float a = static_cast<float>(std::exp(-kTwoPi * static_cast<double>(preset.highpassHz) / rate));
    float prevX = 0, y = 0;
    for (float& s : mix) {
      y = a * (y + s - prevX);
      prevX = s;
      s = y;
    }
  }
  const float feedback = std::clamp(Finite(preset.echoFeedback, 0), 0.0f, 0.9f);
  const size_t delay = static_cast<size_t>(static_cast<double>(std::clamp(Finite(preset.echoDelay, 0), 0.0f, 1.0f)) * rate);
  if (feedback > 0 && delay > 0) {
    for (size_t i = delay; i < n; ++i) mix[i] += mix[i - delay] * feedback;
  }

  // Master: soft saturation for density, then scale to the preset's peak.
  const float drive = std::clamp(Finite(preset.drive, 1), 0.1f, 10.0f);
  float peak = 0;
  for (float& s : mix) {
    s = std::tanh(s * drive);
    peak = std::max(peak, std::fabs(s));
  }
  const float target = std::clamp(Finite(preset.peak, 0.95f), 0.0f, 1.0f);
  const float scale = peak > 1e-6f ? target / peak : 0;
  clip->samples.resize(n);
  for (size_t i = 0; i < n; ++i) clip->samples[i] = static_cast<int16_t>(std::lround(mix[i] * scale * 32767.0f));
  return clip;
}

SynthPreset SoundSynth::FromJson(const nlohmann::ordered_json& obj, const std::string& file,
                                 const std::string& pointer) {
  const AssetReader r(file, obj);
  // Absent optional members keep the values set here or in the structs. The sample rate is not
  // read from the JSON, so it stays at the struct's default.
  SynthPreset p;
  p.name = obj.contains("name") ? r.String(obj, pointer, "name") : "";
  p.lowpassHz = Opt(r, obj, pointer, "lowpassHz", 0);
  p.highpassHz = Opt(r, obj, pointer, "highpassHz", 0);
  p.echoDelay = Opt(r, obj, pointer, "echoDelay", p.echoDelay);
  p.echoFeedback = Opt(r, obj, pointer, "echoFeedback", 0);
  p.tail = Opt(r, obj, pointer, "tail", 0);
  p.peak = Opt(r, obj, pointer, "peak", p.peak);
  p.drive = Opt(r, obj, pointer, "drive", p.drive);
  const auto& voices = r.Array(obj, pointer, "voices");
  if (voices.empty() || voices.size() > 16) r.Fail(pointer + "/voices", "expected 1 to 16 voices");
  for (size_t i = 0; i < voices.size(); ++i) {
    const auto& vj = voices[i];
    // Gives errors the voice's own path, such as "/voices/2/length" below the preset's pointer.
    const std::string vp = pointer + "/voices/" + std::to_string(i);
    SynthVoice v;
    v.wave = ParseWave(r, vp + "/wave", r.String(vj, vp, "wave"));
    v.frequency = Opt(r, vj, vp, "frequency", v.frequency);
    v.frequencyEnd = Opt(r, vj, vp, "frequencyEnd", 0);
    v.start = Opt(r, vj, vp, "start", 0);
    v.length = r.Float(vj, vp, "length");
    v.attack = Opt(r, vj, vp, "attack", v.attack);
    v.decay = Opt(r, vj, vp, "decay", v.decay);
    v.gain = Opt(r, vj, vp, "gain", 1);
    v.vibratoHz = Opt(r, vj, vp, "vibratoHz", 0);
    v.vibratoDepth = Opt(r, vj, vp, "vibratoDepth", 0);
    if (v.length <= 0 || v.length > kMaxSeconds) r.Fail(vp + "/length", "expected 0 < length <= 4 seconds");
    if (v.frequency <= 0 || v.frequency > 20000) r.Fail(vp + "/frequency", "expected 0 < frequency <= 20000");
    p.voices.push_back(v);
  }
  return p;
}

}  // namespace engine
