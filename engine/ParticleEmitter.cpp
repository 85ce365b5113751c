/*
 * Keeps the living particles packed at the front of a fixed pool: emission appends at _alive, and
 * a death moves the last living one into the gap. Burst and Play size the pool before anything is
 * emitted, and Update advances it by the chosen clock. Submit turns the living ones into one draw
 * item of triangle fans.
 */
#include "engine/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

float ParticleEmitter::Uniform(float a, float b) {
  // xorshift32: cheap, and private to the emitter.
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // The top 24 bits fit a float exactly, so u stays below 1: at most 16777215 / 16777216.
  const float u = static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
  return a + (b - a) * u;
}

void ParticleEmitter::Reserve() {
  const auto cap = static_cast<size_t>(std::clamp(maxParticles, 0, 100000));
  if (_particles.size() != cap) {
    _particles.resize(cap);
    // Shrinking the pool drops the particles past its new end, so _alive must come down with it.
    _alive = std::min(_alive, static_cast<int>(cap));
  }
}

void ParticleEmitter::Emit() {
  if (_alive >= static_cast<int>(_particles.size())) return;
  Particle& p = _particles[static_cast<size_t>(_alive++)];
  const float a = (direction + Uniform(-spread / 2, spread / 2)) * kPi / 180.0f;
  const float speed = Uniform(std::min(speedMin, speedMax), std::max(speedMin, speedMax));
  Vec2 start{0, 0};
  if (shapeRadius > 0) {
    // The square root spreads points evenly over the area: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the disc.
    const float r = shapeRadius * std::sqrt(Uniform(0, 1));
    const float t = Uniform(0, 2 * kPi);
    start = {r * std::cos(t), r * std::sin(t)};
  }
  Vec2 velocity{std::cos(a) * speed, std::sin(a) * speed};
  // World-space particles take the emitter's transform once, at birth; local ones get it in
  // Submit.
  if (worldSpace) {
    const Affine2 m = transform().WorldMatrix();
    start = m.Apply(start);
    velocity = m.ApplyVector(velocity);
  }
  p.position = start;
  p.velocity = velocity;
  p.age = 0;
  // The floor keeps age / lifetime in Submit from dividing by zero.
  p.lifetime = std::max(0.01f, Uniform(std::min(lifetimeMin, lifetimeMax), std::max(lifetimeMin, lifetimeMax)));
  p.size = std::max(0.0f, Uniform(std::min(sizeMin, sizeMax), std::max(sizeMin, sizeMax)));
}

void ParticleEmitter::Burst(int count) {
  if (!IsActiveAndEnabled()) return;
  Reserve();
  for (int i = 0; i < count; ++i) Emit();
}

void ParticleEmitter::Play() {
  if (!IsActiveAndEnabled()) return;
  Reserve();
  _playing = true;
}

void ParticleEmitter::Stop(bool clear) {
  _playing = false;
  _owed = 0;
  if (clear) _alive = 0;
}

void ParticleEmitter::Update() {
  if (!Busy()) return;
  Simulate(useRealtime ? time().unscaledDeltaTime() : time().deltaTime());
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  // Clamped so a long step halts a particle instead of reversing it: drag 2 with dt 0.6 gives
  // -0.2, taken as 0.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (int i = 0; i < _alive;) {
    Particle& p = _particles[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i stays put, because the particle moved into this slot has not been aged yet.
      p = _particles[static_cast<size_t>(--_alive)];  // order does not matter: all share one look
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position = p.position + p.velocity * dt;
    ++i;
  }
  // Emission follows the ageing loop, so new particles first move on the next step.
  if (_playing && rate > 0) {
    _owed += rate * dt;
    // A long frame (a hitch) does not dump a second's worth at one spot.
    const int n = std::min(static_cast<int>(_owed), static_cast<int>(_particles.size()));
    // Whole particles are taken off even when the pool size capped n, so only the fraction carries
    // over: 2.7 owed leaves 0.7.
    _owed -= static_cast<float>(static_cast<int>(_owed));
    for (int k = 0; k < n; ++k) Emit();
  }
}

void ParticleEmitter::Submit(DrawList& list) const {
  if (_alive == 0 || color.a <= 0) return;
  const int n = std::clamp(sides, 3, 12);
  float cs[12], sn[12];
  for (int k = 0; k < n; ++k) {
    // The quarter turn points the first corner along +y, and the 0.5 radius makes size a diameter.
    const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(n) + kPi / 2;
    cs[k] = std::cos(a) * 0.5f;
    sn[k] = std::sin(a) * 0.5f;
  }
  const Affine2 m = worldSpace ? Affine2{} : transform().WorldMatrix();
  const uint32_t base = list.BeginItem(sortingLayer, sortingOrder, 0, this);
  uint32_t v = base;
  for (int i = 0; i < _alive; ++i) {
    const Particle& p = _particles[static_cast<size_t>(i)];
    const float t = p.age / p.lifetime;
    const float size = p.size * std::max(0.0f, sizeOverLife.Evaluate(t));
    if (size <= 0) continue;
    const Color c = Lerp(startColor, endColor, t) * color;
    if (c.a <= 0) continue;
    const Vec2 centre = m.Apply(p.position);
    const Vec2 ex = m.ApplyVector({size, 0}), ey = m.ApplyVector({0, size});
    list.AddVertex({centre, c, {0, 0}});
    for (int k = 0; k < n; ++k) {
      list.AddVertex({centre + ex * cs[k] + ey * sn[k], c, {0, 0}});
    }
    for (int k = 0; k < n; ++k) {
      list.AddIndex(v);
      list.AddIndex(v + 1 + static_cast<uint32_t>(k));
      // The modulo closes the fan: with 6 sides the last triangle joins corner 6 to corner 1.
      list.AddIndex(v + 1 + static_cast<uint32_t>((k + 1) % n));
    }
    v += 1 + static_cast<uint32_t>(n);
  }
  list.EndItem();
}

}  // namespace engine
