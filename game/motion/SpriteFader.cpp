/*
 * Drives a sprite's colour through one coroutine. A fade request sets the two _executeFade flags,
 * then Play swaps the running routine for a new Fade, which awaits Blend for each half. Blend
 * starts from the colour the sprite has at that moment, so a fade that interrupts another
 * continues without a jump.
 */
#include "game/motion/SpriteFader.h"

#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace game {

engine::RoutineHandle SpriteFader::FadeIn(float delay) {
  _executeFadeIn = true;
  _executeFadeOut = false;
  return Play(delay, 0);
}

engine::RoutineHandle SpriteFader::FadeOut(float delay) {
  // Both flags set marks a full fade; its own handle is returned and the new delay is ignored.
  if (_executeFadeIn && _executeFadeOut && IsRoutineRunning(_routine)) return _routine;
  _executeFadeIn = false;
  _executeFadeOut = true;
  return Play(delay, 0);
}

engine::RoutineHandle SpriteFader::FadeFull(float delay, int loop) {
  _executeFadeIn = true;
  _executeFadeOut = true;
  return Play(delay, loop);
}

// Has no full-fade check, unlike FadeOut, so it can end an endless pulse by fading out.
engine::RoutineHandle SpriteFader::StopFade() {
  _executeFadeIn = false;
  _executeFadeOut = true;
  return Play(0, 0);
}

void SpriteFader::UpdateColor(engine::Color c) {
  revealColor = c;
  hiddenColor = {c.r, c.g, c.b, 0};
  if (sr) sr->color = sr->color.a > 0.5f ? revealColor : hiddenColor;
}

engine::RoutineHandle SpriteFader::Play(float delay, int loop) {
  StopRoutine(_routine);
  _routine = {};
  // A stopped Fade never reaches its last line, so the flag is cleared here.
  _inFade = false;
  if (!IsActiveAndEnabled() || !sr) return {};
  _routine = StartRoutine(Fade(delay, loop));
  return _routine;
}

engine::Routine SpriteFader::Blend(engine::Color target, float duration) {
  const engine::Color start = sr->color;
  if (duration > 0) {
    float t = 0;
    while (t < 1) {
      sr->color = engine::Lerp(start, target, t);
      co_await engine::NextFrame{};
      t += time().deltaTime() / duration;
    }
  }
  sr->color = target;
}

engine::Routine SpriteFader::Fade(float delay, int loop) {
  _inFade = true;
  if (delay > 0.01f) co_await engine::WaitSeconds{delay};
  // Loops iterate: an endless pulse never nests routines.
  for (;;) {
    if (_executeFadeIn) {
      sr->SetEnabled(true);
      co_await Blend(revealColor, inDuration);
    }
    if (_executeFadeIn && _executeFadeOut && midDelay > 0) co_await engine::WaitSeconds{midDelay};
    if (_executeFadeOut) {
      co_await Blend(hiddenColor, outDuration);
      if (!preventSpriteDisabling) sr->SetEnabled(false);
    }
    if (loop == 0) break;
    // Counts repeats after the first pass: 0 plays once, 2 plays three times, a negative number
    // never ends.
    if (loop > 0) --loop;
  }
  _inFade = false;
}

}  // namespace game
