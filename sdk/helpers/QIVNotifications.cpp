#include "sdk/helpers/QIVNotifications.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Utf8.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace QIV::Helpers {
namespace {
constexpr const char* TAG = "QIVNotifications";
using Saving::QIVSave;
using Pending = QIVNotifications::Pending;

struct State {
  // Unset means not read yet, which differs from read and empty: an empty store is not read again
  // on each call.
  std::optional<std::vector<Pending>> pending;  // read from the store on first use
  engine::Color color;
  bool channelRegistered = false;
  std::function<void()> listener;
};
State& S() {
  static State s;
  return s;
}

// A stored whole number within T's range; anything else (a fraction, 21e30, a text) refuses the
// list, where a plain conversion would be undefined for a number out of range.
template <class T, class Json>
T WholeNumber(const Json& v, const char* name) {
  const bool fits = v.is_number_unsigned() ? v.template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                    : v.is_number_integer() ? v.template get<int64_t>() >= std::numeric_limits<T>::min() &&
                                                  v.template get<int64_t>() <= std::numeric_limits<T>::max()
                                            : false;
  if (!fits) throw std::out_of_range(std::string(name) + " is not a whole number in range");
  return static_cast<T>(v.template get<int64_t>());
}

std::vector<Pending>& List() {
  State& s = S();
  if (s.pending) return *s.pending;
  s.pending.emplace();
  const std::string text = QIVSave::LoadString(QIVNotifications::PENDING_KEY, "");
  if (text.empty()) return *s.pending;
  try {
    const auto j = engine::JsonText::Parse(text, {.maxDepth = 3, .maxBytes = 1u << 20});
    if (!j.is_array()) throw std::invalid_argument("not a list");
    for (const auto& e : j) {
      if (s.pending->size() >= QIVNotifications::MAX_PENDING) break;
      Pending p;
      p.id = WholeNumber<int32_t>(e.at("id"), "id");
      p.title = QIVUtilities::LimitToNChars(e.at("title").get<std::string>(), QIVNotifications::MAX_TEXT);
      p.text = QIVUtilities::LimitToNChars(e.at("text").get<std::string>(), QIVNotifications::MAX_TEXT);
      p.fireAtMs = WholeNumber<int64_t>(e.at("fireAtMs"), "fireAtMs");
      s.pending->push_back(std::move(p));
    }
  } catch (const std::exception& e) {
    engine::Log::Warning(TAG, std::string("the stored pending notifications do not read (") +
                                  std::string(e.what()).substr(0, 100) + "); none are kept");
    s.pending->clear();
  }
  return *s.pending;
}

void Save() {
  nlohmann::json j = nlohmann::json::array();
  for (const Pending& p : List()) j.push_back({{"id", p.id}, {"title", p.title}, {"text", p.text}, {"fireAtMs", p.fireAtMs}});
  QIVSave::SaveString(QIVNotifications::PENDING_KEY, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (S().listener) S().listener();
}
}  // namespace

int32_t QIVNotifications::MinutesOf(QIVNotificationTime time) {
  switch (time) {
    case QIVNotificationTime::OneHour: return 60;
    case QIVNotificationTime::OneDay: return 1440;
    case QIVNotificationTime::ThreeDays: return 4320;
    case QIVNotificationTime::OneWeek: return 10080;
    case QIVNotificationTime::TwoWeeks: return 20160;
    // 28 days of 1,440 minutes, not a calendar month. In milliseconds this is 2,419,200,000, more
    // than an int32_t holds, so the scheduler multiplies in int64_t.
    case QIVNotificationTime::OneMonth: return 40320;
  }
  return 1440;
}

void QIVNotifications::InitializeNotifications(engine::Color notificationColor) {
  State& s = S();
  s.color = notificationColor;
  s.channelRegistered = true;
  // A desktop notification has no channel; the registration is kept for the record.
  QIVDebug::LogC(std::string("registered notification channel ") + AndroidChannelID +
                 " \"Default Channel\" (importance 3): Generic notifications");
}

int32_t QIVNotifications::ScheduleNotification(const QIVNotification& notification, QIVNotificationTime time) {
  return ScheduleNotification(notification, MinutesOf(time));
}

int32_t QIVNotifications::ScheduleNotification(const QIVNotification& notification, int32_t minutesTilPush) {
  std::vector<Pending>& list = List();
  if (list.size() >= MAX_PENDING) {
    engine::Log::Warning(TAG, "already " + std::to_string(MAX_PENDING) + " notifications wait; this one is not scheduled");
    return -1;
  }
  int32_t id = QIVSave::LoadInt(NEXT_ID_KEY, 1);
  if (id < 1 || id == std::numeric_limits<int32_t>::max()) id = 1;
  QIVSave::SaveInt(NEXT_ID_KEY, id + 1);
  Pending p;
  p.id = id;
  // Valid text only: the pending list is stored as JSON, which has no room for stray bytes.
  p.title = engine::Utf8::MakeValid(QIVUtilities::LimitToNChars(notification.Title, MAX_TEXT));
  p.text = engine::Utf8::MakeValid(QIVUtilities::LimitToNChars(notification.Subtitle, MAX_TEXT));
  // Absolute: now plus the delay in milliseconds, never a local wall-clock time.
  p.fireAtMs = QIVUtilities::NOW_MILLI() + int64_t{std::max(0, minutesTilPush)} * 60'000;
  list.push_back(std::move(p));
  QIVDebug::LogC("ScheduleNotification " + std::to_string(id) + " in " + std::to_string(minutesTilPush) + " minutes");
  Save();
  return id;
}

void QIVNotifications::CancelNotification(int32_t identifier, const std::string&) {
  std::vector<Pending>& list = List();
  const auto it = std::find_if(list.begin(), list.end(), [identifier](const Pending& p) { return p.id == identifier; });
  if (it == list.end()) return;  // already shown (or never scheduled): nothing to cancel
  list.erase(it);
  Save();
}

// Moves due entries into a list of their own. At now = 5000, fire times 7000, 4000, 1000 leave
// 7000 waiting and show 1000, then 4000.
void QIVNotifications::DeliverDue() {
  std::vector<Pending>& list = List();
  const int64_t now = QIVUtilities::NOW_MILLI();
  std::vector<Pending> due;
  for (auto it = list.begin(); it != list.end();) {
    if (it->fireAtMs <= now) {
      due.push_back(std::move(*it));
      it = list.erase(it);
    } else {
      ++it;
    }
  }
  // A wake-up that finds nothing due neither writes the store nor calls the listener.
  if (due.empty()) return;
  // Stable, so entries with the same fire time keep the order in which they were scheduled.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.fireAtMs < b.fireAtMs; });
  // Taken off the list before it is shown: a crash mid-way never shows one twice.
  Save();
  Services::NotificationService* service = Services::SdkServices::Notifications();
  for (const Pending& p : due) {
    if (!service) continue;
    // Copied for the callback, which may answer after the due list is gone.
    const int32_t id = p.id;
    service->Show(p.title, p.text, [id](bool shown) {
      QIVDebug::LogC("notification " + std::to_string(id) + (shown ? " shown" : " not shown"));
    });
  }
}

int64_t QIVNotifications::NextFireTime() {
  int64_t next = 0;
  // The list is in scheduling order, not fire-time order, so the whole of it is searched.
  for (const Pending& p : List()) {
    if (next == 0 || p.fireAtMs < next) next = p.fireAtMs;
  }
  return next;
}

std::vector<Pending> QIVNotifications::PendingNotifications() { return List(); }

// Holds one listener: a later call replaces the earlier one, and an empty function turns it off.
void QIVNotifications::SetChangeListener(std::function<void()> listener) { S().listener = std::move(listener); }

void QIVNotifications::Reset() { S() = State{}; }

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVNotifications", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVNotifications::Reset};
}  // namespace
