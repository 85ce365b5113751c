#pragma once
// Fades a sprite between hiddenColor and revealColor: in, out, or in, a pause and out, linearly.
// Mirrors the Puffer: a new request replaces the running one, except that FadeOut leaves a running
// full fade alone; an inactive fader starts nothing. Fading out ends with the renderer disabled
// unless preventSpriteDisabling.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class SpriteFader : public engine::Component {
 public:
  SpriteFader() { SetReceivesFrameCalls(false); }
  engine::SpriteRenderer* sr = nullptr;
  engine::Color hiddenColor{1, 1, 1, 0};
  engine::Color revealColor{1, 1, 1, 1};
  float inDuration = 0.2f;
  float midDelay = 0;
  float outDuration = 0.2f;
  bool preventSpriteDisabling = false;

  bool InFade() const { return _inFade; }
  engine::RoutineHandle FadeIn(float delay);
  engine::RoutineHandle FadeOut(float delay);
  engine::RoutineHandle FadeFull(float delay, int loop);
  engine::RoutineHandle StopFade();
  // New reveal colour (hidden = the same, transparent); the sprite keeps whichever side it shows.
  void UpdateColor(engine::Color c);

 private:
  engine::RoutineHandle Play(float delay, int loop);
  engine::Routine Fade(float delay, int loop);
  engine::Routine Blend(engine::Color target, float duration);
  engine::RoutineHandle _routine;
  bool _inFade = false;
  bool _executeFadeIn = false;
  bool _executeFadeOut = false;
};

}  // namespace game
