#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "sdk/helpers/NotificationDelivery.h"
#include "sdk/helpers/QIVNotifications.h"
#include "sdk/popups/LocalServices.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::QIVNotification;
using QIV::Helpers::QIVNotifications;
using QIV::Helpers::QIVNotificationTime;

namespace {

// Writes into a vector owned by the fixture, because the service itself is moved into the service
// set. The pointer must be set before the first Show.
class Shown : public QIV::Services::NotificationService {
 public:
  std::vector<std::string>* titles = nullptr;
  void Show(const std::string& title, const std::string&, std::function<void(bool)> done) override {
    titles->push_back(title);
    // Calling an empty std::function throws, so success is reported only where a callback was
    // given.
    if (done) done(true);
  }
};

class Notifications : public tilestack::testing::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    UseShown();
    QIVNotifications::Reset();
  }
  void TearDown() override {
    QIVNotifications::Reset();
    engine::MainThreadQueue::Shared().Clear();
    if (tz) {
      unsetenv("TZ");
      tzset();
    }
    SdkFixture::TearDown();
  }
  void UseShown() {
    auto set = QIV::Services::MakeMemoryServices(sink, true);
    auto shown = std::make_unique<Shown>();
    shown->titles = &titles;
    set.notifications = std::move(shown);
    QIV::Services::SdkServices::Use(std::move(set));
  }
  void Berlin() {
    tz = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  // The process again, on the same store.
  void Restart() { QIVNotifications::Reset(); }

  std::vector<std::string> titles;
  bool tz = false;
};

TEST_F(Notifications, ADelayIsAbsoluteSoADaylightSavingChangeNeverShiftsIt) {
  Berlin();
  struct Case {
    int64_t now;  // noon local time the day before a change
    const char* change;
  };
  const Case cases[] = {{1'774'695'600'000, "spring forward"}, {1'792'836'000'000, "fall back"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Both rows share the fixture's list, so the first row's title would spoil the comparisons of
    // the second.
    titles.clear();
    engine::EpochClock::Set(c.now);
    const int32_t id = QIVNotifications::ScheduleNotification(QIVNotification("n", c.change, "t"), QIVNotificationTime::OneDay);
    ASSERT_GT(id, 0);
    ASSERT_EQ(QIVNotifications::NextFireTime(), c.now + 86'400'000);
    // Noon the next day on the wall clock is 23 (spring) or 25 (autumn) hours on: neither is
    // what was asked for, so it shows neither earlier nor later than 24 hours.
    engine::EpochClock::Set(c.now + 86'400'000 - 1);
    QIVNotifications::DeliverDue();
    EXPECT_TRUE(titles.empty());
    engine::EpochClock::Set(c.now + 86'400'000);
    QIVNotifications::DeliverDue();
    EXPECT_EQ(titles, std::vector<std::string>{c.change});
    EXPECT_EQ(QIVNotifications::NextFireTime(), 0);
  }
}

TEST_F(Notifications, DelaysOfTheTableAndNotificationsDueWhileClosedShowAtTheNextStart) {
  EXPECT_EQ(QIVNotifications::MinutesOf(QIVNotificationTime::OneWeek), 10080);
  // OneWeek is 7 * 24 * 60 = 10080 minutes; the value 17 gives 1440, which is one day.
  EXPECT_EQ(QIVNotifications::MinutesOf(static_cast<QIVNotificationTime>(17)), 1440);
  const int32_t week = QIVNotifications::ScheduleNotification(QIVNotification("a", "week", ""), QIVNotificationTime::OneWeek);
  const int32_t hour = QIVNotifications::ScheduleNotification(QIVNotification("b", "hour", ""), QIVNotificationTime::OneHour);
  // A plain integer delay is in minutes, so this one is half an hour. Cancelling takes both the
  // returned id and the name it was scheduled under.
  const int32_t cancelled = QIVNotifications::ScheduleNotification(QIVNotification("c", "gone", ""), 30);
  EXPECT_NE(week, hour);
  QIVNotifications::CancelNotification(cancelled, "c");

  // The app closes; eight days later it starts again.
  Restart();
  engine::EpochClock::Set(NOON + 8 * DAY);
  ASSERT_EQ(QIVNotifications::PendingNotifications().size(), 2u);
  // Entry 0 is the week-long one, scheduled first although the hour fires earlier: the pending
  // list is in scheduling order, and only delivery sorts by fire time.
  EXPECT_EQ(QIVNotifications::PendingNotifications()[0].fireAtMs, NOON + 10080 * 60'000);
  QIVNotifications::DeliverDue();
  EXPECT_EQ(titles, (std::vector<std::string>{"hour", "week"}));  // in fire-time order

  // Cancelling one already shown does nothing; nothing shows twice after another restart.
  QIVNotifications::CancelNotification(week, "a");
  // The restart drops what is held in memory, so a silent second delivery shows that the entries
  // left the store as well.
  Restart();
  QIVNotifications::DeliverDue();
  EXPECT_EQ(titles.size(), 2u);
}

TEST_F(Notifications, ASleepingLoopWakesForTheNextOneAndStoredGarbageReadsAsNone) {
  engine::Scene scene;
  scene.CreateObject("sdk").AddComponent<QIV::Helpers::NotificationDelivery>();
  scene.Frame(0.016);
  EXPECT_EQ(scene.SecondsUntilDue(), std::numeric_limits<double>::infinity());
  QIVNotifications::ScheduleNotification(QIVNotification("a", "soon", ""), 2);
  EXPECT_NEAR(scene.SecondsUntilDue(), 120, 0.5);  // the runner would sleep exactly that long
  scene.time().SetTimeScale(0);                     // a paused game still wakes for it
  EXPECT_NEAR(scene.SecondsUntilDue(), 120, 0.5);
  engine::EpochClock::Set(NOON + 120'000);
  scene.Frame(120.0);
  EXPECT_EQ(titles, std::vector<std::string>{"soon"});
  EXPECT_EQ(scene.SecondsUntilDue(), std::numeric_limits<double>::infinity());

  // Numbers out of their range or not whole are refused too, not converted.
  for (const char* stored : {"not json", R"([{"id":"x"}])", R"({"id":1})",
                             R"([{"id":21e30,"title":"t","text":"x","fireAtMs":1}])",
                             R"([{"id":2147483648,"title":"t","text":"x","fireAtMs":1}])",
                             R"([{"id":1,"title":"t","text":"x","fireAtMs":1.5}])"}) {
    QIV::Saving::QIVSave::SaveString(QIVNotifications::PENDING_KEY, stored);
    Restart();
    engine::LogCapture log;
    EXPECT_TRUE(QIVNotifications::PendingNotifications().empty()) << stored;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << stored;
  }
  for (size_t i = 0; i < QIVNotifications::MAX_PENDING; ++i) QIVNotifications::ScheduleNotification(QIVNotification("", "", ""), 60);
  engine::LogCapture log;
  EXPECT_EQ(QIVNotifications::ScheduleNotification(QIVNotification("", "", ""), 60), -1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace

TEST_F(Notifications, TextThatIsNotUtf8IsMadeValidAndKeptAcrossARestart) {
  const int32_t id = QIVNotifications::ScheduleNotification(QIVNotification("n", "caf\xe9", "\xff!"), 5);
  ASSERT_GT(id, 0);
  Restart();
  ASSERT_EQ(QIVNotifications::PendingNotifications().size(), 1u);
  EXPECT_EQ(QIVNotifications::PendingNotifications()[0].title, "caf\xef\xbf\xbd");
  EXPECT_EQ(QIVNotifications::PendingNotifications()[0].text, "\xef\xbf\xbd!");
}
