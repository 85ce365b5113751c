#include "game/input/GameButton.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/ScreenStack.h"
#include "game/screens/MenuFlags.h"
#include "game/screens/ScreenTags.h"
#include "game/motion/Puffer.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/enginehelpers/SoundManager.h"

namespace game {

void GameButton::PushDownButton() {
  if (IsActive && useAnimation && puffer) puffer->PuffIn(0);
}

void GameButton::LetGo() {
  if (IsActive && useAnimation && puffer) puffer->PuffOut(0);
}

bool GameButton::CanFire() const {
  if (!IsActive) return false;
  // The capsule opening's flag, read from the stack itself: buttons sit below the capsule code.
  if (engine::ScreenStack::Shared().AnyTagged(ScreenTags::GachaOpen) && !onlyInGacha) return false;
  if (onlyInMenu && (!MenuFlags::InMenu() || MenuFlags::State() != requiredMenuScreen)) return false;
  if (onlyInGameplay && MenuFlags::InMenu()) return false;
  return !allowedNow || allowedNow();
}

void GameButton::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  const auto* box = gameObject().GetComponent<engine::BoxCollider2D>();
  if (!box) return;  // nothing to press
  const engine::Rect bounds = box->WorldBounds();
  if (bounds.width <= 1e-3f || bounds.height <= 1e-3f) return;  // shrunk away: not on screen
  out.push_back({"button", gameObject().name(), bounds, enabled() && CanFire()});
}

void GameButton::CompleteButtonPress() {
  if (!CanFire()) return;
  if (useSound) {
    if (customSound) {
      customSound->PlayRandom();
    } else {
      QIV::EngineHelpers::SoundManager::PlayButtonSound();
    }
  }
  // CanFire is not asked again, so the haptic plays even if the action changes the screen.
  if (pressButton) pressButton();
  if (useHaptic) QIV::EngineHelpers::Haptics::PlayHaptic(QIV::EngineHelpers::HapticType::Medium);
}

}  // namespace game
