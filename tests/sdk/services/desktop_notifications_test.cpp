// Desktop notifications over a private session bus (dbus-daemon, skipped when it is not
// installed), with a stand-in notification service on it.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "sdk/services/DesktopNotificationService.h"

using QIV::Services::DesktopNotificationService;

namespace {

using Clock = std::chrono::steady_clock;

// dbus-daemon --session on a fresh address, stopped at destruction.
class PrivateBus {
 public:
  // Starts the daemon with its standard output on a pipe and blocks until it has printed its
  // address line or closed the pipe. Any failure leaves the address empty, which the test takes as
  // a reason to skip.
  PrivateBus() {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      // --nofork keeps the daemon under the pid that fork returned, which is the one the
      // destructor stops.
      execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
      // Reached only if execl failed; _exit leaves without running the exit handlers copied from
      // the test program.
      _exit(127);
    }
    // The parent has to drop its own write end, or the read below would never see the end of the
    // pipe when the child dies without printing.
    close(fds[1]);
    std::string line;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    address = line;
  }
  ~PrivateBus() {
    // The check also covers a failed fork: kill with a pid of -1 would signal every process this
    // user may signal.
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
  }
  std::string address;

 private:
  pid_t _pid = -1;
};

// Owns org.freedesktop.Notifications on the bus and answers Notify, keeping what it was sent.
class StandInServer {
 public:
  explicit StandInServer(const std::string& address) {
    DBusError e;
    dbus_error_init(&e);
    _c = dbus_connection_open_private(address.c_str(), &e);
    if (!_c || !dbus_bus_register(_c, &e) ||
        dbus_bus_request_name(_c, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &e) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
      if (dbus_error_is_set(&e)) dbus_error_free(&e);
      return;
    }
    _thread = std::thread([this] { Serve(); });
  }
  ~StandInServer() {
    _stop = true;
    if (_thread.joinable()) _thread.join();
    if (_c) {
      dbus_connection_close(_c);
      dbus_connection_unref(_c);
    }
  }
  bool ok() const { return _thread.joinable(); }
  std::string DesktopEntry() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _desktopEntry;
  }
  std::vector<std::pair<std::string, std::string>> Received() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
  }

 private:
  // The "desktop-entry" member of the call's hints (its seventh argument), or "".
  static std::string DesktopEntryHint(DBusMessage* m) {
    DBusMessageIter args;
    if (!dbus_message_iter_init(m, &args)) return "";
    for (int i = 0; i < 6; ++i) dbus_message_iter_next(&args);
    if (dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY) return "";
    DBusMessageIter hints;
    for (dbus_message_iter_recurse(&args, &hints); dbus_message_iter_get_arg_type(&hints) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&hints)) {
      DBusMessageIter entry, value;
      dbus_message_iter_recurse(&hints, &entry);
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      dbus_message_iter_next(&entry);
      dbus_message_iter_recurse(&entry, &value);
      if (key && std::string(key) == "desktop-entry" && dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING) {
        const char* name = nullptr;
        dbus_message_iter_get_basic(&value, &name);
        return name ? name : "";
      }
    }
    return "";
  }
  void Serve() {
    while (!_stop) {
      dbus_connection_read_write(_c, 20);
      while (DBusMessage* m = dbus_connection_pop_message(_c)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
          const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
          dbus_uint32_t replaces = 0;
          if (dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32, &replaces, DBUS_TYPE_STRING,
                                    &icon, DBUS_TYPE_STRING, &summary, DBUS_TYPE_STRING, &body, DBUS_TYPE_INVALID)) {
            std::lock_guard<std::mutex> lock(_mutex);
            _received.emplace_back(summary, body);
            _desktopEntry = DesktopEntryHint(m);
          }
          DBusMessage* reply = dbus_message_new_method_return(m);
          const dbus_uint32_t id = 7;
          dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
          dbus_connection_send(_c, reply, nullptr);
          dbus_message_unref(reply);
        }
        dbus_message_unref(m);
      }
    }
  }
  DBusConnection* _c = nullptr;
  std::thread _thread;
  std::atomic<bool> _stop{false};
  std::mutex _mutex;
  std::vector<std::pair<std::string, std::string>> _received;
  std::string _desktopEntry;
};

// Shows one notification and waits (draining the main-thread queue) for its answer.
std::optional<bool> ShowAndWait(DesktopNotificationService& s, const std::string& title, const std::string& body,
                                Clock::duration* showTook = nullptr) {
  std::optional<bool> shown;
  const auto start = Clock::now();
  s.Show(title, body, [&shown](bool ok) { shown = ok; });
  // Measures the Show call alone, without the wait below, so that a test can tell whether Show
  // itself blocks.
  if (showTook) *showTook = Clock::now() - start;
  // After five seconds without an answer the result stays empty, which equals neither true nor
  // false and so fails either expectation.
  const auto until = start + std::chrono::seconds(5);
  while (!shown && Clock::now() < until) {
    engine::MainThreadQueue::Shared().Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return shown;
}

class DesktopNotifications : public ::testing::Test {
 protected:
  // The queue is shared by the whole process, so work left by one test could otherwise run during
  // the next one's Drain.
  void SetUp() override { engine::MainThreadQueue::Shared().Clear(); }
  void TearDown() override { engine::MainThreadQueue::Shared().Clear(); }
};

TEST_F(DesktopNotifications, ANotifyCallArrivesAtTheServiceOnTheSessionBus) {
  PrivateBus bus;
  if (bus.address.empty()) {
    GTEST_SKIP() << "no dbus-daemon to run a private session bus";
  }

  // No notification service on the bus yet: one warning, answers false, the caller never waits.
  {
    engine::LogCapture log;
    DesktopNotificationService service("Tilestack", "io.github.tilestack.tilestack", nullptr, bus.address);
    Clock::duration took{};
    EXPECT_EQ(ShowAndWait(service, "a", "b", &took), std::optional<bool>(false));
    EXPECT_LT(took, std::chrono::milliseconds(50));
    EXPECT_EQ(ShowAndWait(service, "c", "d"), std::optional<bool>(false));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains("no notification service")) << log.Text();
  }

  StandInServer server(bus.address);
  ASSERT_TRUE(server.ok());
  DesktopNotificationService service("Tilestack", "io.github.tilestack.tilestack", nullptr, bus.address);
  EXPECT_EQ(ShowAndWait(service, "Tiles & more", "Come back <now>"), std::optional<bool>(true));
  EXPECT_EQ(ShowAndWait(service, std::string("bad \xff utf-8"), "text"), std::optional<bool>(true));
  const auto got = server.Received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, "Tiles & more");
  EXPECT_EQ(got[0].second, "Come back &lt;now&gt;");  // the body may be read as markup
  EXPECT_EQ(server.DesktopEntry(), "io.github.tilestack.tilestack");  // filed under the game
  EXPECT_EQ(got[1].first, "bad ");                     // cut before the byte that is not UTF-8
}

TEST_F(DesktopNotifications, WithoutASessionBusItWarnsOnceAndAnswersFalse) {
  engine::LogCapture log;
  // No socket exists at this path, so it is the connection that fails here, and not the search for
  // a service on a working bus.
  DesktopNotificationService service("Tilestack", "", nullptr, "unix:path=/nonexistent/tilestack-bus");
  EXPECT_EQ(ShowAndWait(service, "a", "b"), std::optional<bool>(false));
  EXPECT_EQ(ShowAndWait(service, "a", "b"), std::optional<bool>(false));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << log.Text();
}

}  // namespace
