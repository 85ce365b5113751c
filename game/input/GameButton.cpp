#include "game/input/GameButton.h"

#include "game/capsules/GachaOpenManager.h"
#include "game/screens/MenuFlags.h"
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

void GameButton::CompleteButtonPress() {
  if (!IsActive) return;
  if (GachaOpenManager::InGachaOpen() && !onlyInGacha) return;
  if (onlyInMenu && (!MenuFlags::InMenu() || MenuFlags::State() != requiredMenuScreen)) return;
  if (onlyInGameplay && MenuFlags::InMenu()) return;
  if (useSound) {
    if (customSound) {
      customSound->PlayRandom();
    } else {
      QIV::EngineHelpers::SoundManager::PlayButtonSound();
    }
  }
  if (pressButton) pressButton();
  if (useHaptic) QIV::EngineHelpers::Haptics::PlayHaptic(QIV::EngineHelpers::HapticType::Medium);
}

}  // namespace game
