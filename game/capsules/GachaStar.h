#pragma once
// One of the three stars over the capsule slider: the progress it stands for, and a locked or an
// unlocked look. Unlocking with a delay keeps the locked look, then after the delay plays the claim
// sound, switches the look and pops the star.
#include <cstdint>

#include "engine/Component.h"
#include "engine/ParticleEmitter.h"
#include "engine/TextRenderer.h"

namespace QIV::EngineHelpers {
class SoundGroup;
}

namespace game {

class Puffer;

class GachaStar : public engine::Component {
 public:
  GachaStar() { SetReceivesFrameCalls(false); }
  Puffer* unlockPuffer = nullptr;
  engine::ParticleEmitter* unlockParticles = nullptr;  // a burst as the star unlocks
  int unlockBurst = 18;
  engine::GameObject* lockedObj = nullptr;
  engine::GameObject* unlockedObj = nullptr;
  engine::TextRenderer* textbox = nullptr;
  const QIV::EngineHelpers::SoundGroup* claimSound = nullptr;

  void SetTargetCount(int32_t count);
  void SetUnlockedImmediate(bool isUnlocked);
  void UnlockWithDelay(float delay);

  bool Unlocked() const { return _unlocked; }
  bool Unlocking() const { return IsRoutineRunning(_routine); }

 private:
  void ShowLook(bool unlocked);
  engine::Routine Unlock(float delay);
  bool _unlocked = false;
  engine::RoutineHandle _routine;
};

}  // namespace game
