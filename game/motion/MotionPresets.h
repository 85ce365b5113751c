#pragma once
// Named presets of what a designer tunes in the scene's motion: particle effects, puffers (rest and
// grown scale, durations), movers (duration) and shakers, read from assets/presets.json the way the
// sound presets are. Each preset names only what it changes; members it leaves out keep the
// component's own defaults. Every value is checked at load, a mistake naming the file and the
// member's JSON pointer (assets/presets.json: /particles/confetti/sides: expected 3 to 12).
//
// Builders keep the wiring (what hangs where, which palette colour) and ask for presets by name; a
// name the file lacks is logged once and leaves the component as it is.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class Mover;
class Puffer;
class Shaker;

class MotionPresets {
 public:
  struct Particles {
    std::optional<int> maxParticles, sides;
    std::optional<float> lifetimeMin, lifetimeMax, speedMin, speedMax, sizeMin, sizeMax;
    std::optional<float> direction, spread, shapeRadius, drag, rate;
    std::optional<engine::Vec2> gravity;
    std::optional<engine::AnimationCurve> sizeOverLife;  // "sizeOverLife": [t0, v0, t1, v1], linear
    std::optional<bool> worldSpace;
  };
  struct PufferPreset {
    std::optional<float> rest, grown, inDuration, outDuration, midDelay;
  };
  struct MoverPreset {
    std::optional<float> duration;
  };
  struct ShakerPreset {
    std::optional<float> duration, amplitude, frequency, rotationAmplitude;
    std::optional<bool> shakeRotation;
  };

  // Throws engine::AssetError.
  static MotionPresets Load(std::string_view relative = "presets.json");
  static MotionPresets FromJson(const nlohmann::ordered_json& root, const std::string& displayName);
  // The shipped file, read once (plain defaults, logged, when it cannot be read).
  static const MotionPresets& Shipped();

  void Apply(const std::string& name, engine::ParticleEmitter& e) const;
  // Also poses the object at the rest scale, as a puffer at rest shows it.
  void Apply(const std::string& name, Puffer& p) const;
  void Apply(const std::string& name, Mover& m) const;
  void Apply(const std::string& name, Shaker& s) const;

  const std::map<std::string, Particles>& ParticlePresets() const { return _particles; }
  const std::map<std::string, PufferPreset>& PufferPresets() const { return _puffers; }
  int Misses() const { return _misses; }

 private:
  template <typename T>
  const T* Find(const std::map<std::string, T>& in, const char* kind, const std::string& name) const;
  std::map<std::string, Particles> _particles;
  std::map<std::string, PufferPreset> _puffers;
  std::map<std::string, MoverPreset> _movers;
  std::map<std::string, ShakerPreset> _shakers;
  mutable int _misses = 0;
};

}  // namespace game
