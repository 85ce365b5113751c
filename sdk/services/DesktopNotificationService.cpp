#include "sdk/services/DesktopNotificationService.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "Notifications";
using SteadyClock = std::chrono::steady_clock;

// libdbus treats text that is not UTF-8 as a programming error and ends the process; outside text
// is checked first, and anything not UTF-8 is cut at the first bad byte.
std::string ValidUtf8(std::string text) {
  // The validator stops at the first zero byte, so a zero inside the text has to be looked for
  // separately.
  if (dbus_validate_utf8(text.c_str(), nullptr) && text.find('\0') == std::string::npos) return text;
  size_t keep = 0;
  while (keep < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[keep]);
    // The lead byte's high bits give the character's length: 0xC3 >> 5 is 6, so two bytes. A
    // continuation byte matches no case and gives 0, which ends the kept part.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || c == 0 || keep + n > text.size() || !dbus_validate_utf8(text.substr(keep, n).c_str(), nullptr)) break;
    keep += n;
  }
  text.resize(keep);
  return text;
}

// Copies the message before dbus_error_free releases it, and cuts it to 200 bytes.
std::string ErrorText(DBusError& e, const char* fallback) {
  std::string text = dbus_error_is_set(&e) && e.message ? e.message : fallback;
  if (dbus_error_is_set(&e)) dbus_error_free(&e);
  return text.substr(0, 200);
}
}  // namespace

// The private connection of the worker thread.
struct DesktopNotificationService::Link {
  DBusConnection* connection = nullptr;
  // libdbus requires a private connection to be closed before its last reference is dropped.
  ~Link() {
    if (connection) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
    }
  }
};

std::string DesktopNotificationService::SessionBusAddress(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) return env;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    const std::string path = std::string(runtime) + "/bus";
    // The socket's path is checked for existence, so a missing user bus gives "" here instead of a
    // failed connection later.
    if (access(path.c_str(), F_OK) == 0) return "unix:path=" + path;
  }
  return {};
}

// Works character by character, so "a<b" becomes "a&lt;b". Text that is already escaped is escaped
// again, so it must be applied once.
std::string DesktopNotificationService::EscapeMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

DesktopNotificationService::DesktopNotificationService(std::string appName, std::string icon, EventSink* sink,
                                                       std::string busAddress)
    : _appName(std::move(appName)),
      _icon(std::move(icon)),
      _address(SessionBusAddress(busAddress)),
      _sink(sink),
      _alive(std::make_shared<bool>(true)) {
  // Sets up libdbus locking before the worker makes its first connection.
  dbus_threads_init_default();
}

DesktopNotificationService::~DesktopNotificationService() {
  {
    // Setting the stop under the mutex keeps the worker from missing it between testing its wait
    // condition and going to sleep.
    std::lock_guard<std::mutex> lock(_mutex);
    _stop = true;
    _stopBy = SteadyClock::now() + std::chrono::milliseconds(CALL_TIMEOUT_MS);
  }
  _wake.notify_all();
  if (_worker.joinable()) _worker.join();
  *_alive = false;
}

void DesktopNotificationService::Show(const std::string& title, const std::string& body,
                                      std::function<void(bool)> done) {
  if (_sink) {
    ServiceRecord r;
    r.timeMs = engine::EpochClock::NowMillis();
    r.service = ServiceName::Notifications;
    r.type = "call";
    r.name = "notify";
    r.params = {{"title", title}, {"text", body}};
    _sink->Write(std::move(r));
  }
  std::lock_guard<std::mutex> lock(_mutex);
  _jobs.push_back({title, body, std::move(done)});
  if (!_worker.joinable()) {
    _worker = std::thread([this] {
      try {
        Work();
      } catch (const std::exception& e) {
        engine::Log::Error("Notifications", std::string("the desktop notifier stopped: ") + e.what());
      }
    });
  }
  _wake.notify_all();
}

void DesktopNotificationService::Work() {
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
      if (_jobs.empty() || (_stop && SteadyClock::now() >= _stopBy)) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(CALL_TIMEOUT_MS);
    // Past the time given at exit: the call is given up (and says nothing, the program is ending).
    auto stopped = [this] {
      std::lock_guard<std::mutex> lock(_mutex);
      return _stop && SteadyClock::now() >= _stopBy;
    };
    // Sends a call and waits for its reply in short steps, so a stop is seen within 50 ms and the
    // whole call, connecting included, stays within the deadline. Null when none came.
    auto call = [&](DBusMessage* message, std::string& error) -> DBusMessage* {
      DBusPendingCall* pending = nullptr;
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count());
      if (left <= 0 || !dbus_connection_send_with_reply(_link->connection, message, &pending, left) || !pending) {
        error = "the session bus did not take the call";
        return nullptr;
      }
      while (!dbus_pending_call_get_completed(pending) && SteadyClock::now() < deadline && !stopped()) {
        if (!dbus_connection_read_write_dispatch(_link->connection, 50)) break;  // disconnected
      }
      DBusMessage* reply = dbus_pending_call_get_completed(pending) ? dbus_pending_call_steal_reply(pending) : nullptr;
      if (!reply) dbus_pending_call_cancel(pending);
      dbus_pending_call_unref(pending);
      if (!reply) error = "no answer within 2 s";
      return reply;
    };

    std::string error;
    bool shown = false;
    if (!_link && !_address.empty()) {
      DBusError e;
      dbus_error_init(&e);
      auto link = std::make_unique<Link>();
      link->connection = dbus_connection_open_private(_address.c_str(), &e);
      if (!link->connection) {
        error = "cannot reach the session bus: " + ErrorText(e, "no connection");
      } else {
        dbus_connection_set_exit_on_disconnect(link->connection, false);
        _link = std::move(link);
        // The bus's own greeting, within the same deadline (dbus_bus_register would wait 25 s).
        DBusMessage* hello = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "Hello");
        DBusMessage* reply = hello ? call(hello, error) : nullptr;
        if (hello) dbus_message_unref(hello);
        const char* name = nullptr;
        if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
            dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) && name) {
          dbus_bus_set_unique_name(_link->connection, name);
        } else {
          if (error.empty()) error = "the session bus refused the connection";
          _link.reset();
        }
        if (reply) dbus_message_unref(reply);
      }
    } else if (_address.empty()) {
      error = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    }
    if (_link) {
      DBusMessage* m = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                    "org.freedesktop.Notifications", "Notify");
      const std::string body = EscapeMarkup(ValidUtf8(job.body));
      const std::string title = ValidUtf8(job.title);
      const char* appName = _appName.c_str();
      const char* icon = _icon.c_str();
      const char* summary = title.c_str();
      const char* text = body.c_str();
      const dbus_uint32_t replaces = 0;
      const dbus_int32_t expire = -1;
      DBusMessageIter args, actions, hints;
      dbus_message_iter_init_append(m, &args);
      bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
                dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
      ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
           dbus_message_iter_close_container(&args, &actions);
      // The icon's name is the application id, which also names the desktop entry: with the hint
      // the desktop files the notification under the game.
      ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
      if (ok && !_icon.empty()) {
        DBusMessageIter entry, value;
        const char* key = "desktop-entry";
        ok = dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
             dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
             dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value) &&
             dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &icon) &&
             dbus_message_iter_close_container(&entry, &value) && dbus_message_iter_close_container(&hints, &entry);
      }
      ok = ok && dbus_message_iter_close_container(&args, &hints);
      ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
      DBusMessage* reply = ok ? call(m, error) : nullptr;
      if (!ok) error = "cannot build the notification call";
      dbus_message_unref(m);
      if (reply) {
        if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
          shown = true;
        } else {
          const char* name = dbus_message_get_error_name(reply);
          error = std::string("no notification service on the session bus (") + (name ? name : "error") + ")";
        }
        dbus_message_unref(reply);
      }
      if (!dbus_connection_get_is_connected(_link->connection)) _link.reset();
    }
    if (!shown && stopped()) return;
    if (!shown && !_warned) {
      _warned = true;
      engine::Log::Warning(TAG, error + "; notifications are not shown");
    }
    engine::MainThreadQueue::Shared().Post([alive = _alive, shown, done = std::move(job.done)] {
      if (*alive && done) done(shown);
    });
  }
}

}  // namespace QIV::Services
