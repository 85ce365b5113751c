#pragma once
// Offers the rules once per install, on a new player's first board: once the board has been in
// view for a moment (the terms notice and every screen over play gone), the rules popup shows and
// the save remembers the offer, so it never comes back by itself; the settings' How to play opens
// the same popup again, and the popup says so. A player already past the first level knows the
// rules and is not offered them.
//
// Waits on the screen stack's changes and one timed step, never a per-frame poll, so a window
// showing the terms notice sleeps as before.
#include <functional>

#include "engine/Component.h"
#include "engine/Delegate.h"

namespace game {

class HowToPlayOffer : public engine::Component {
 public:
  static constexpr const char* OfferedKey = "KM_HowToPlayOffered";
  static constexpr const char* PopupName = "HowToPlay";  // the popup asset
  // How long the board stands in view (popping in) before the rules cover it.
  static constexpr float SeenSeconds = 0.6f;

  HowToPlayOffer() { SetReceivesFrameCalls(false); }

  // Whether nothing covers the board now; shows the rules popup.
  std::function<bool()> boardSeen;
  std::function<void()> show;

  // The offer is still to come (the level title waits for it, so the two never overlap).
  bool Pending() const { return !_offered; }

 protected:
  void Start() override;

 private:
  void Consider();
  engine::Routine OfferWhenStill();

  bool _offered = true;
  engine::RoutineHandle _waiting;
  engine::Delegate<>::Subscription _stackChanged;
};

}  // namespace game
