/*
 * Calls QIVNotifications::DeliverDue from the component's callbacks and from one routine that
 * sleeps until the next fire time. The change listener captures this component, so OnDestroy has
 * to take it back.
 */
#include "sdk/helpers/NotificationDelivery.h"

#include <algorithm>

#include "sdk/helpers/QIVNotifications.h"
#include "sdk/helpers/QIVUtilities.h"

namespace QIV::Helpers {

void NotificationDelivery::Start() {
  QIVNotifications::SetChangeListener([this] { Arm(); });
  QIVNotifications::DeliverDue();
  Arm();
}

void NotificationDelivery::Update() {
  const int64_t next = QIVNotifications::NextFireTime();
  if (next != 0 && next <= QIVUtilities::NOW_MILLI()) QIVNotifications::DeliverDue();
}

void NotificationDelivery::OnFocus(bool focused) {
  if (focused) QIVNotifications::DeliverDue();
}

void NotificationDelivery::OnDestroy() { QIVNotifications::SetChangeListener(nullptr); }

void NotificationDelivery::Arm() {
  // A list change reported during the routine's own delivery must not reach StopAllRoutines, which
  // would stop the routine making it.
  if (_delivering) return;
  StopAllRoutines();
  if (QIVNotifications::NextFireTime() == 0) return;
  StartRoutine([](NotificationDelivery* self) -> engine::Routine {
    while (true) {
      const int64_t next = QIVNotifications::NextFireTime();
      if (next == 0) co_return;
      // Due in 90 minutes: it sleeps 3600 s, then 1800 s. An overdue time gives 0.
      const double seconds =
          std::clamp(static_cast<double>(next - QIVUtilities::NOW_MILLI()) / 1000.0, 0.0, MAX_WAIT_SECONDS);
      co_await engine::WaitRealtime{static_cast<float>(seconds)};
      self->_delivering = true;
      QIVNotifications::DeliverDue();
      self->_delivering = false;
    }
  }(this));
}

}  // namespace QIV::Helpers
