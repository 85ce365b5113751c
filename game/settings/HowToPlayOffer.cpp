#include "game/settings/HowToPlayOffer.h"

#include "engine/ScreenStack.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::QIVSave;

void HowToPlayOffer::Start() {
  _offered = QIVSave::LoadBool(OfferedKey, false) || LevelProgressionManager::CurrentLevel() > 0;
  if (_offered) return;
  _stackChanged = engine::ScreenStack::Shared().Changed.Subscribe([this] { Consider(); });
  Consider();
}

void HowToPlayOffer::Consider() {
  if (_offered) return;
  const QIV::Helpers::QIVLegal* legal = QIV::Helpers::QIVLegal::IfCreated();
  const bool termsFirst = legal && legal->TermsAcceptancePending();  // the notice shows on focus
  if (termsFirst || !boardSeen || !boardSeen()) {
    StopRoutine(_waiting);
    return;
  }
  if (!IsRoutineRunning(_waiting)) _waiting = StartRoutine(OfferWhenStill());
}

engine::Routine HowToPlayOffer::OfferWhenStill() {
  co_await engine::WaitSeconds{SeenSeconds};
  _offered = true;
  _stackChanged.Reset();
  QIVSave::SaveBool(OfferedKey, true);
  if (show) show();
}

}  // namespace game
