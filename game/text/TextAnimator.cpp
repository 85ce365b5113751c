/*
 * Reveals or removes a label's text over time by rebuilding its string each frame. The public
 * calls that change the text stop the running coroutine before they write or start another, so two
 * never compete for the label. TypeIn and Erase turn elapsed time into a number of visible
 * characters, and GetAlphaString builds the string for it.
 */
#include "game/text/TextAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/TextRenderer.h"
#include "engine/Time.h"
#include "game/text/Utf8.h"

namespace game {
namespace {

// The search resumes after the inserted text, so a replacement containing the pattern is not
// replaced again.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

bool HasMarkup(const std::string& s) { return s.find('<') != std::string::npos; }

}  // namespace

std::string TextAnimator::WithSprites(std::string s) {
  ReplaceAll(s, "^", "<sprite=0>");
  ReplaceAll(s, "&", "<sprite=1>");
  return s;
}

void TextAnimator::Show(const std::string& s) {
  if (textbox) textbox->text = s;
}

void TextAnimator::SetVisible(bool isVisible) {
  if (textbox) textbox->SetEnabled(isVisible);
}

void TextAnimator::SetColor(engine::Color c) {
  if (textbox) textbox->color = c;
}

std::string TextAnimator::GetAlphaString(const std::string& s, int visibleCharacters, bool flipBackToFront) const {
  const std::vector<size_t> at = CodePointOffsets(s);
  // The offsets include the end of the string, so there is one more of them than characters.
  const int length = static_cast<int>(at.size()) - 1;
  const int n = std::clamp(visibleCharacters, 0, length);
  auto cut = [&](int from, int to) { return s.substr(at[static_cast<size_t>(from)], at[static_cast<size_t>(to)] - at[static_cast<size_t>(from)]); };
  std::string out;
  if (!useAlpha) {
    out = backToFront ? cut(length - n, length) : cut(0, n);
  } else if (backToFront == flipBackToFront) {
    // Equal flags show the front first: with 1 of "abcd" visible, "a" is shown and "bcd" is
    // transparent.
    out = cut(0, n) + "<alpha=#00>" + cut(n, length);
  } else {
    // Differing flags show the end first: with 1 of "abcd" visible, "abc" is transparent and "d"
    // is opaque again.
    out = "<alpha=#00>" + cut(0, length - n) + "<alpha=#FF>" + cut(length - n, length);
  }
  // Sprites go in after the cut, so "^" counts as one character and its tag cannot be split.
  return WithSprites(std::move(out));
}

void TextAnimator::SetText(const std::string& s, bool immediate, bool flipBackToFront) {
  // Setting the same text again lets a running animation carry on instead of restarting it.
  if (s == _targetText) return;
  StopRoutine(_routine);
  _routine = {};
  _targetText = s;
  if (!IsActiveAndEnabled() || immediate || HasMarkup(s)) {
    Show(s);
    return;
  }
  _routine = StartRoutine(TypeIn(s, flipBackToFront));
}

void TextAnimator::ReanimateCurrentText(bool flipBackToFront) {
  StopRoutine(_routine);
  _routine = {};
  if (HasMarkup(_targetText) || !IsActiveAndEnabled()) {
    Show(_targetText);
    return;
  }
  _routine = StartRoutine(TypeIn(_targetText, flipBackToFront));
}

void TextAnimator::EraseText(bool immediate, bool flipBackToFront) {
  StopRoutine(_routine);
  _routine = {};
  if (HasMarkup(_targetText) || immediate || !IsActiveAndEnabled()) {
    Show("");
    return;
  }
  _routine = StartRoutine(Erase(_targetText, flipBackToFront));
}

// The string is taken by value because the coroutine outlives the call that started it.
engine::Routine TextAnimator::TypeIn(std::string s, bool flip) {
  const int length = static_cast<int>(CodePointOffsets(s).size()) - 1;
  if (duration > 0) {
    for (float t = 0; t < 1; t += time().deltaTime() / duration) {
      const float c = curve.Evaluate(t);
      // A curve value that is not finite shows the whole text, since it cannot be converted to a
      // count. Otherwise 0.5 of 5 characters gives 2.
      const int n = std::isfinite(c) ? static_cast<int>(std::floor(std::clamp(c, 0.0f, 1.0f) * static_cast<float>(length))) : length;
      Show(GetAlphaString(s, n, flip));
      co_await engine::NextFrame{};
    }
  }
  Show(WithSprites(s));
}

engine::Routine TextAnimator::Erase(std::string s, bool flip) {
  const int length = static_cast<int>(CodePointOffsets(s).size()) - 1;
  const float d = customEraseSpeed ? eraseSpeed : duration;
  if (d > 0) {
    for (float t = 0; t < 1; t += time().deltaTime() / d) {
      // Erasing is linear and ignores the curve; t stays below 1 here, so the count cannot go
      // negative.
      Show(GetAlphaString(s, static_cast<int>(std::floor((1 - t) * static_cast<float>(length))), flip));
      co_await engine::NextFrame{};
    }
  }
  Show("");
}

}  // namespace game
