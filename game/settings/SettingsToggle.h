#pragma once
// A check box: its mark shows exactly while the setting is on.
#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class SettingsToggle : public engine::Component {
 public:
  SettingsToggle() { SetReceivesFrameCalls(false); }
  engine::GameObject* checkboxObj = nullptr;
  void SetAsActive(bool isActive);
};

}  // namespace game
