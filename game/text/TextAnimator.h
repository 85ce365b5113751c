#pragma once
// Types text into a rich-text label letter by letter and erases it again. While typing, the hidden
// part stays in the string behind "<alpha=#00>", so the line keeps its layout. "^" and "&" stand
// for the label's inline sprites 0 and 1 once shown. Text holding markup ("<") is never animated.
// Lengths count code points; a curve that overshoots never shows more (or fewer) than all (none).
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class TextRenderer;
}

namespace game {

class TextAnimator : public engine::Component {
 public:
  TextAnimator() { SetReceivesFrameCalls(false); }
  engine::TextRenderer* textbox = nullptr;
  float duration = 1;
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  bool backToFront = false;
  bool useAlpha = true;
  bool customEraseSpeed = false;
  float eraseSpeed = 0.5f;

  void SetText(const std::string& s, bool immediate, bool flipBackToFront);
  void ReanimateCurrentText(bool flipBackToFront);
  void EraseText(bool immediate, bool flipBackToFront);
  void SetVisible(bool isVisible);
  void SetColor(engine::Color c);
  std::string GetAlphaString(const std::string& s, int visibleCharacters, bool flipBackToFront) const;

  bool Animating() const { return IsRoutineRunning(_routine); }
  static std::string WithSprites(std::string s);

 private:
  void Show(const std::string& s);
  engine::Routine TypeIn(std::string s, bool flip);
  engine::Routine Erase(std::string s, bool flip);
  std::string _targetText;
  engine::RoutineHandle _routine;
};

}  // namespace game
