#pragma once
// Shows scheduled notifications when they fall due: at its start (what fell due while the app was
// closed), whenever the app regains focus, on every frame the app runs anyway, and by a real-time
// wait for the next one, so a sleeping window wakes for it (also while the game is paused). The
// wait is re-armed whenever the pending list changes, and is at most an hour, so a wall clock
// moved meanwhile is caught up on.
#include "engine/Component.h"

namespace QIV::Helpers {

class NotificationDelivery : public engine::Component {
 public:
  static constexpr double MAX_WAIT_SECONDS = 3600;

 protected:
  void Start() override;
  void Update() override;
  void OnFocus(bool focused) override;
  void OnDestroy() override;

 private:
  void Arm();
  bool _delivering = false;  // inside the wait's own delivery: its loop re-arms itself
};

}  // namespace QIV::Helpers
