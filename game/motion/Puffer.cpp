/*
 * Runs every puff through one routine steered by two flags. The public calls set _executePuffIn
 * and _executePuffOut first, then Begin replaces the running routine with Puff, which reads the
 * flags to decide which Scale passes to play.
 */
#include "game/motion/Puffer.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace game {

engine::AnimationCurve Puffer::DefaultInCurve() {
  // Peaks at 1.08 when t is 0.65, then falls back to exactly 1.
  return engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 2.6f}, {0.65f, 1.08f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

void Puffer::SetScale(float s) { transform().localScale = {s, s, s}; }

engine::RoutineHandle Puffer::PuffIn(float delay) {
  _executePuffIn = true;
  _executePuffOut = false;
  return PlayPuffRoutine(delay, 0);
}

engine::RoutineHandle Puffer::PuffOut(float delay) {
  // Both flags are set together only by PuffFull, so this recognises a running pulse and returns
  // its handle; the pulse shrinks the object itself.
  if (_executePuffIn && _executePuffOut && Running() && !overridePrevious) return _routine;
  _executePuffIn = false;
  _executePuffOut = true;
  return PlayPuffRoutine(delay, 0);
}

engine::RoutineHandle Puffer::PuffFull(float delay, int loop) {
  _executePuffIn = true;
  _executePuffOut = true;
  return PlayPuffRoutine(delay, loop);
}

engine::RoutineHandle Puffer::StopPuffing() {
  // Same flags as PuffOut but without its guard, so this also cuts a full pulse short.
  _executePuffIn = false;
  _executePuffOut = true;
  return PlayPuffRoutine(0, 0);
}

engine::RoutineHandle Puffer::PlayPuffRoutine(float delay, int loop) { return Begin(delay, loop, true); }

void Puffer::Rest() {
  _executePuffIn = false;
  _executePuffOut = true;
  Begin(0, 0, false);
}

engine::RoutineHandle Puffer::Begin(float delay, int loop, bool restOthers) {
  StopRoutine(_routine);
  _routine = {};
  // Cleared here because a stopped routine never reaches the line in Puff that clears it.
  _inPuffing = false;
  if (!IsActiveAndEnabled()) return {};
  // A rest request goes one level deep: puffers that name each other would otherwise send each
  // other back to rest without end.
  if (restOthers) {
    for (Puffer* other : stopPuffers) {
      if (other && other != this) other->Rest();
    }
  }
  _routine = StartRoutine(Puff(delay, loop));
  return _routine;
}

engine::Routine Puffer::Scale(float target, const engine::AnimationCurve& curve, float duration) {
  // Starts from the present scale, so a puff that interrupts another continues without a jump.
  const float start = transform().localScale.x;
  if (duration > 0) {
    float t = 0;
    while (t < 1) {
      SetScale(start + (target - start) * curve.Evaluate(t));
      co_await engine::NextFrame{};
      t += time().deltaTime() / duration;
    }
  }
  SetScale(target);
}

engine::Routine Puffer::Puff(float delay, int loop) {
  _inPuffing = true;
  if (delay > 0.01f) co_await engine::WaitSeconds{delay};
  for (;;) {
    if (_executePuffIn) co_await Scale(puffScale, puffInCurve, puffInDuration);
    if (midDelay > 0.01f) co_await engine::WaitRealtime{midDelay};
    if (_executePuffOut) co_await Scale(defaultScale, puffOutCurve, puffOutDuration);
    // loop counts repeats after the first pass: 0 plays once, 2 plays three times, and a negative
    // value repeats until the routine is stopped.
    if (loop == 0) break;
    if (loop > 0) --loop;
  }
  _inPuffing = false;
}

}  // namespace game
