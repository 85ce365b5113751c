/*
 * Shows or hides the check mark's object; without one, nothing happens.
 */
#include "game/settings/SettingsToggle.h"

#include "engine/GameObject.h"

namespace game {

void SettingsToggle::SetAsActive(bool isActive) {
  if (checkboxObj) checkboxObj->SetActive(isActive);
}

}  // namespace game
