#pragma once
// Local notifications on the one default channel. The desktop's notification service can only
// show a notification now, so what is scheduled is kept in the save store with its absolute fire
// time (epoch ms: a daylight-saving change or a time-zone move never shifts it) and shown while
// the app runs (NotificationDelivery wakes for it) or at the next start when it fell due meanwhile.
// Showing never blocks a frame: the service sends off the main thread.
//
// Outside values are bounded: a delay below 0 fires at once, at most MAX_PENDING wait (a further
// one is refused with a warning and gets id -1), texts are cut to 1,000 characters, and a stored
// list that does not read is logged once and read as empty.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "sdk/helpers/QIVNotification.h"

namespace QIV::Helpers {

enum class QIVNotificationTime { OneHour = 0, OneDay = 1, ThreeDays = 2, OneWeek = 3, TwoWeeks = 4, OneMonth = 5 };

class QIVNotifications {
 public:
  static constexpr const char* AndroidChannelID = "default_channel_id";
  static constexpr const char* SmallIconID = "small_icon";
  static constexpr const char* LargeIconID = "large_icon";
  static constexpr const char* PENDING_KEY = "QIVNotifications_Pending";
  static constexpr const char* NEXT_ID_KEY = "QIVNotifications_NextId";
  static constexpr size_t MAX_PENDING = 64;
  static constexpr size_t MAX_TEXT = 1000;

  struct Pending {
    int32_t id = 0;
    std::string title;
    std::string text;
    int64_t fireAtMs = 0;
  };

  static void InitializeNotifications(engine::Color notificationColor);
  static int32_t ScheduleNotification(const QIVNotification& notification, QIVNotificationTime notificationTime);
  static int32_t ScheduleNotification(const QIVNotification& notification, int32_t minutesTilPush);
  // Cancels the pending notification with that integer id; one already shown is left alone.
  static void CancelNotification(int32_t identifier, const std::string& id);
  static int32_t MinutesOf(QIVNotificationTime time);  // any other value: 1440

  // Main thread: shows every pending notification that is due now, in fire-time order.
  static void DeliverDue();
  // Epoch ms of the earliest pending notification; 0 when none waits.
  static int64_t NextFireTime();
  static std::vector<Pending> PendingNotifications();
  // Told whenever the pending list changes (the delivery component re-arms its wait).
  static void SetChangeListener(std::function<void()> listener);
  static void Reset();
};

}  // namespace QIV::Helpers
