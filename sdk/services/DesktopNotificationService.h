#pragma once
// Desktop notifications over the session D-Bus (org.freedesktop.Notifications.Notify), through
// libdbus. Calls go out on one worker thread, so the main thread never waits on the bus; each
// call, connecting included, gives up after 2 s. Without a session bus, or with no notification
// service on it, the first failure logs one warning and later ones stay quiet; each Show still
// answers (false) on the main thread.
//
// The bus is the one named by the address given, else DBUS_SESSION_BUS_ADDRESS, else the user
// bus at $XDG_RUNTIME_DIR/bus; nothing is launched to provide one.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/services/NotificationService.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class DesktopNotificationService : public NotificationService {
 public:
  static constexpr int CALL_TIMEOUT_MS = 2000;

  // appName and icon go with every notification; sink may be null.
  DesktopNotificationService(std::string appName, std::string icon, EventSink* sink, std::string busAddress = "");
  // Notifications already handed over still go out (a due one must not be lost at exit), within
  // 2 s in all; what is left then is given up.
  ~DesktopNotificationService() override;
  DesktopNotificationService(const DesktopNotificationService&) = delete;
  DesktopNotificationService& operator=(const DesktopNotificationService&) = delete;

  void Show(const std::string& title, const std::string& body, std::function<void(bool shown)> done) override;

  // The bus address this service would use; "" when there is none.
  static std::string SessionBusAddress(const std::string& given);
  // Text for a notification body, whose servers may read a little markup.
  static std::string EscapeMarkup(const std::string& text);

 private:
  struct Job {
    std::string title, body;
    std::function<void(bool)> done;
  };
  struct Link;
  void Work();

  std::string _appName, _icon, _address;
  EventSink* _sink;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _stop = false;
  std::chrono::steady_clock::time_point _stopBy;  // set with _stop
  std::thread _worker;
  std::unique_ptr<Link> _link;  // worker thread only
  bool _warned = false;         // worker thread only
  std::shared_ptr<bool> _alive;  // completions check it on the main thread
};

}  // namespace QIV::Services
