#pragma once
// The desktop's notification service as the SDK uses it: show one notification now. It cannot
// schedule; QIVNotifications keeps what is due later. Show never blocks the caller: the delivery
// runs off the main thread and its answer comes back on the main thread (shown or not).
#include <functional>
#include <string>

namespace QIV::Services {

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void Show(const std::string& title, const std::string& body, std::function<void(bool shown)> done) = 0;
};

}  // namespace QIV::Services
