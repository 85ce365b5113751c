/*
 * Shows a star's number and its locked or unlocked look, where both unlock calls stop a pending
 * Unlock routine first, so that an earlier delayed unlock cannot change the look set by a later
 * call.
 */
#include "game/capsules/GachaStar.h"

#include <string>

#include "engine/GameObject.h"
#include "game/motion/Puffer.h"
#include "sdk/enginehelpers/SoundGroup.h"

namespace game {

void GachaStar::SetTargetCount(int32_t count) {
  if (textbox) textbox->text = std::to_string(count);
}

void GachaStar::ShowLook(bool unlocked) {
  _unlocked = unlocked;
  if (lockedObj) lockedObj->SetActive(!unlocked);
  if (unlockedObj) unlockedObj->SetActive(unlocked);
}

void GachaStar::SetUnlockedImmediate(bool isUnlocked) {
  StopRoutine(_routine);
  ShowLook(isUnlocked);
}

void GachaStar::UnlockWithDelay(float delay) {
  StopRoutine(_routine);
  ShowLook(false);
  if (gameObject().activeInHierarchy()) {
    _routine = StartRoutine(Unlock(delay));
  } else {
    ShowLook(true);  // nothing on screen to animate
  }
}

engine::Routine GachaStar::Unlock(float delay) {
  if (delay > 0) co_await engine::WaitSeconds{delay};
  if (claimSound) claimSound->PlayRandom();
  // The look switches before the pop, so the unlocked object is already active when the puff and
  // the burst play.
  ShowLook(true);
  if (unlockPuffer) unlockPuffer->PuffFull(0, 0);
  if (unlockParticles) unlockParticles->Burst(unlockBurst);
}

}  // namespace game
