#pragma once
// A selection box over a row of options that the player drags (or taps, to cycle when
// toggleIfNoChange). While held, the box glides after the pointer (99.9 % of the way per second),
// clamped to the first and last option, and its width blends between the options it lies
// between; on release it settles on the chosen option with a sound and a Medium haptic.
#include <functional>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "game/palette/PaletteColor.h"

namespace QIV::EngineHelpers {
class SoundGroup;
}

namespace game {

class OutlineRect;

class SelectionSlider : public engine::Component {
 public:
  OutlineRect* selectionBox = nullptr;
  OutlineRect* selectionBG = nullptr;
  bool toggleIfNoChange = true;
  std::vector<float> xPositions;
  std::vector<float> xSizes;
  float ySize = 0.8f;
  bool useColor = false;
  std::vector<PaletteColor> paletteColors;
  float finishAnimationDuration = 0.2f;
  engine::AnimationCurve finishAnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  QIV::EngineHelpers::SoundGroup* toggle = nullptr;
  std::function<void(int)> onChangeIndex;

  int CurrentIndex() const { return _currentIndex; }
  void ChangeIndex(int newIndex);
  void SetIndexImmediate(int index, bool preventInvoke);
  bool InTouch() const { return _inTouch; }

  static float Lerp_UnscaledDeltaTime(float value, float target, float t, float unscaledDeltaTime);
  static float RemapTo01(float value, float from, float to);

 protected:
  void Update() override;

 private:
  int Count() const;
  engine::Vec2 Pointer() const;
  int Nearest(float x) const;
  float WidthAt(float boxX, int index) const;
  void ApplyColor(int index);
  engine::Routine Finish();
  int _currentIndex = 0;
  bool _inTouch = false;
  int _initialIndex = 0;
  bool _noChange = true;
  engine::RoutineHandle _routine;
};

}  // namespace game
