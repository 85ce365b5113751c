#pragma once
// An on-screen button (needs a 2D collider on its object). Pressed down when the pointer goes down
// on it, fires when the pointer is released over it, provided it is active and the game is in a
// state the button allows. Reports its collider's box and whether a press would fire now, so test
// drivers can find and press it.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/LayoutReporter.h"
#include "game/screens/MenuScreen.h"
#include "sdk/enginehelpers/SoundGroup.h"

namespace game {

class Puffer;

class GameButton : public engine::Component, public engine::LayoutReporter {
 public:
  bool IsActive = true;
  bool onlyInMenu = false;
  bool onlyInGacha = false;
  MenuScreen requiredMenuScreen = MenuScreen::None;
  bool onlyInGameplay = false;
  // A further rule of the game's state, when the flags above do not say it (none: no rule).
  std::function<bool()> allowedNow;
  bool useAnimation = true;
  Puffer* puffer = nullptr;
  bool useSound = true;
  const QIV::EngineHelpers::SoundGroup* customSound = nullptr;
  bool useHaptic = true;
  std::function<void()> pressButton;

  void PushDownButton();
  void LetGo();
  void CompleteButtonPress();
  // Whether a completed press would run the action in the game's present state.
  bool CanFire() const;
  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;
  void SetActive(bool active) { IsActive = active; }
  void SetCustomSound(const QIV::EngineHelpers::SoundGroup* group) { customSound = group; }
};

}  // namespace game
