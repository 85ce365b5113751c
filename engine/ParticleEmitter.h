#pragma once
// A small particle effect: bursts (Burst(n)) and streams (Play() emits `rate` particles a second
// until Stop()). Each particle lives a random lifetime, leaves in a random direction of the cone
// `direction` +- spread/2 at a random speed, falls by `gravity`, slows by `drag`, and changes size
// (sizeOverLife times its start size) and colour (startColor to endColor) over its life.
//
// Particles are drawn as small regular polygons of vertex colour (no texture), one draw item for
// the whole emitter, so they appear in the frame's draw list like any sprite: headless
// screenshots show them and tests can count them. With worldSpace the particles stay where they
// were emitted when the emitter moves; otherwise they follow it.
//
// No allocation after the first Burst or Play: the pool holds maxParticles, and emissions beyond
// it are dropped. The emitter draws from a random sequence of its own, so effects never shift the
// game's shared random source (level tables, capsule draws).
#include <cstdint>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/Renderer.h"

namespace engine {

class ParticleEmitter : public Renderer {
 public:
  ParticleEmitter() { SetReceivesFrameCalls(true); }

  int maxParticles = 128;
  float lifetimeMin = 0.6f, lifetimeMax = 1.0f;  // seconds
  float speedMin = 1, speedMax = 3;              // world units per second
  float sizeMin = 0.1f, sizeMax = 0.2f;          // diameter in world units at birth
  AnimationCurve sizeOverLife = AnimationCurve::Linear(0, 1, 1, 0);
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float direction = 90;  // degrees, 0 = +x
  float spread = 360;    // full width of the cone, degrees
  float shapeRadius = 0;  // particles start anywhere in a disc of this radius
  Vec2 gravity{0, 0};
  float drag = 0;   // fraction of the velocity lost per second
  float rate = 20;  // particles per second while playing
  int sides = 6;    // of each particle's polygon, 3..12
  bool worldSpace = true;
  bool useRealtime = false;  // advance by unscaled time (an effect over a paused game)

  void Burst(int count);
  void Play();
  // Ends the stream; the living particles play out unless clear.
  void Stop(bool clear = false);
  bool Playing() const { return _playing; }
  int ParticleCount() const { return _alive; }
  // Playing or still showing particles.
  bool Busy() const { return _playing || _alive > 0; }
  // Advances the simulation (called by Update; tests and benchmarks may call it directly).
  void Simulate(float dt);
  void Seed(uint32_t seed) { _rng = seed ? seed : 1; }

  void Submit(DrawList& list) const override;

 protected:
  void Update() override;
  void OnDisable() override { Stop(true); }

 private:
  struct Particle {
    Vec2 position;  // world (worldSpace) or local
    Vec2 velocity;
    float age = 0, lifetime = 1, size = 0.1f;
  };
  float Uniform(float a, float b);
  void Emit();
  void Reserve();

  std::vector<Particle> _particles;  // the first _alive are living
  int _alive = 0;
  bool _playing = false;
  float _owed = 0;  // fraction of a particle the stream owes
  uint32_t _rng = 0x9E3779B9u;
};

}  // namespace engine
