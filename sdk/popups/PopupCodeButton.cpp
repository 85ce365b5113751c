#include "sdk/popups/PopupCodeButton.h"

#include <cmath>

namespace QIV::Popups {

SwipeStep PopupCodeButton::SwipeOf(engine::Vec2 from, engine::Vec2 to) {
  const double dx = static_cast<double>(to.x) - static_cast<double>(from.x);
  const double dy = static_cast<double>(to.y) - static_cast<double>(from.y);
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.00001)) return {0, 0};
  const double nx = dx / length, ny = dy / length;
  // Rounded half to even (nearbyint in the default mode). The larger axis of a unit vector is at
  // least 0.707, so it always rounds to 1 or -1; an exact diagonal counts as vertical.
  if (std::fabs(nx) > std::fabs(ny)) return {static_cast<int>(std::nearbyint(nx)), 0};
  return {0, static_cast<int>(std::nearbyint(ny))};
}

void PopupCodeButton::OnPointerDown(engine::Vec2 position) {
  basePosition = position;
  _inPress = true;
}

void PopupCodeButton::OnPointerUp(engine::Vec2 position) {
  if (!_inPress) return;
  _inPress = false;
  pastSwipes.push_back(SwipeOf(basePosition, position));
  if (pastSwipes.size() > passcode.size() + 1) pastSwipes.erase(pastSwipes.begin());
}

bool PopupCodeButton::CheckPasscode() const {
  if (passcode.empty() || pastSwipes.size() < passcode.size()) return false;
  const size_t offset = pastSwipes.size() - passcode.size();
  for (size_t i = 0; i < passcode.size(); ++i) {
    if (!(pastSwipes[offset + i] == passcode[i])) return false;
  }
  return true;
}

}  // namespace QIV::Popups
