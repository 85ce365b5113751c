#include "sdk/helpers/QIVRemoteConfig.h"

#include <charconv>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Saturating.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace QIV::Helpers {
namespace {
using Services::RemoteFetchInfo;
using Services::RemoteTask;

std::unique_ptr<QIVRemoteConfig> g_instance;
// Moves on at each creation and each reset, so a number given to one instance is not given to a
// later one.
uint64_t g_generation = 0;

// Gives the shortest text that reads back as the same double, such as 1.5, whatever the locale.
// That form needs at most 24 characters, so the buffer is large enough. It is not null-terminated,
// hence the end pointer.
std::string DoubleText(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string UtcTimeText(int64_t ms) {
  // Drops the part below a second: 1500 ms gives 1970-01-01 00:00:01 UTC.
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

// Runs f on the helper a completion was started for, if it is still the one alive.
template <typename F>
auto ForGeneration(uint64_t generation, F f) {
  // Captures a number and not a pointer, so nothing dangles. If the first instance has generation
  // 1, a reset moves the counter to 2 and the next instance gets 3; a late completion carrying 1
  // is then dropped.
  return [generation, f = std::move(f)](auto&&... args) {
    QIVRemoteConfig* rc = QIVRemoteConfig::IfCreated();
    if (rc && g_generation == generation) f(*rc, std::forward<decltype(args)>(args)...);
  };
}
}  // namespace

QIVRemoteConfig& QIVRemoteConfig::Shared() {
  if (!g_instance) {
    g_instance = std::make_unique<QIVRemoteConfig>();
    g_instance->_generation = ++g_generation;
  }
  return *g_instance;
}

// Does not create the instance, so a completion that arrives after a reset cannot bring the helper
// back.
QIVRemoteConfig* QIVRemoteConfig::IfCreated() { return g_instance.get(); }

void QIVRemoteConfig::Reset() {
  g_instance.reset();
  ++g_generation;
}

EventParams QIVRemoteConfig::StandardEventParams() {
  EventParams p = QIVAnalytics::Shared().QIVAnalyticsEventParams();
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) p.Merge(hooks->UniqueAdalytics2EventParams());
  return p;
}

void QIVRemoteConfig::Init() {
  // A repeated call must not zero the counters or clear the in-progress flag of a fetch that is
  // running.
  if (_isInitialized) return;
  _isInitialized = true;
  QIVDebug::LogC("Init");
  fetchInProgress = false;
  requests = 0;
  responses = 0;
  latestFetchDuration = -1;
  latestFetchStartTimestamp = 0;
}

void QIVRemoteConfig::InitRemoteConfig(const std::map<std::string, std::string>& defaultsDict) {
  // The JSON text is built only when it will be logged.
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : defaultsDict) j[k] = v;
    QIVDebug::LogC("initRemoteConfig(" + j.dump() + ")");
  }
  rcDefaultInstance = Services::SdkServices::RemoteConfig();
  // Kept even when there is no service, so LogConfigValues can still list the defaults.
  specifiedDefaults = defaultsDict;
  if (!rcDefaultInstance) {
    engine::Log::Info("QIVRemoteConfig", "no remote-configuration service; the defaults stand");
    return;
  }
  Services::RemoteConfigSettings settings;
  // With debug logs on, values may be fetched again after 90 seconds instead of 15 minutes.
  settings.minimumFetchIntervalMs = QIVDebug::SHOW_DEBUG_LOGS() ? DEV_MINIMUM_FETCH_INTERVAL_MS : MINIMUM_FETCH_INTERVAL_MS;
  settings.fetchTimeoutMs = 0;
  rcDefaultInstance->SetConfigSettings(settings);
  QIVDebug::LogC("Setting defaults to Provided Dictionary");
  rcDefaultInstance->SetDefaultsAsync(
      defaultsDict, ForGeneration(_generation, [](QIVRemoteConfig& rc, RemoteTask task) { rc.DefaultsAccepted(task); }));
  // The defaults are set asynchronously and nothing here waits for them, so both this log and the
  // fetch may run before DefaultsAccepted does.
  LogConfigValues();
  FetchAndActivateServerValues();
}

void QIVRemoteConfig::DefaultsAccepted(const RemoteTask& task) {
  EventParams p = StandardEventParams();
  switch (task.outcome) {
    case RemoteTask::Outcome::Cancelled:
      QIVDebug::LogC("SetDefaultsAsync Task canceled.");
      QIVAnalytics::Shared().SendEvent("cRCSetDefsExcCanc");
      break;
    case RemoteTask::Outcome::Failed: {
      const std::string m = task.error.empty() ? "No error" : task.error;
      QIVDebug::LogC("SetDefaultsAsync Task encountered an error: " + m);
      p.Set("cDetails", m);
      QIVAnalytics::Shared().SendAFEvent("cRCSetDefsExcErr", p);
      break;
    }
    case RemoteTask::Outcome::Completed:
      QIVDebug::LogC("SetDefaultsAsync Task completed successfully!");
      QIVDebug::LogC("RemoteConfig configured and ready!");
      // Set only when the defaults were accepted; a cancelled or failed task leaves the flag as it
      // was.
      rcConfiguredAndReady = true;
      break;
  }
}

void QIVRemoteConfig::FetchAndActivateServerValues() {
  QIVDebug::LogC("FetchDataAsync()");
  if (!rcDefaultInstance) return;
  const int64_t now = QIVUtilities::NOW_MILLI();
  if (fetchInProgress &&
      static_cast<double>(engine::Saturating::Sub(now, latestFetchStartTimestamp)) / 1000.0 <= FETCH_IN_PROGRESS_GRACE_SECONDS) {
    QIVDebug::LogC("fetch already in progress and hasn't had 10s to finish. Returning.");
    return;
  }
  fetchInProgress = true;
  latestFetchStartTimestamp = now;
  requests += 1;
  rcDefaultInstance->FetchAsync(
      ForGeneration(_generation, [](QIVRemoteConfig& rc, RemoteTask task) { rc.FetchCompleted(task); }));
}

void QIVRemoteConfig::FetchCompleted(const RemoteTask& task) {
  switch (task.outcome) {
    case RemoteTask::Outcome::Cancelled: QIVDebug::LogC("Fetch Task canceled."); break;
    case RemoteTask::Outcome::Failed:
      QIVDebug::LogC("Fetch Task encountered an error: " + (task.error.empty() ? std::string("No error") : task.error));
      break;
    case RemoteTask::Outcome::Completed: QIVDebug::LogC("Fetch Task completed successfully!"); break;
  }
  fetchInProgress = false;
  latestFetchCompleteTimestamp = QIVUtilities::NOW_MILLI();
  latestFetchDuration = static_cast<double>(engine::Saturating::Sub(latestFetchCompleteTimestamp, latestFetchStartTimestamp)) / 1000.0;
  EventParams p = StandardEventParams();
  p.Set("cSecondsToLoad", latestFetchDuration);
  p.Set("cRequestNumSinceLaunch", int32_t{requests});

  const RemoteFetchInfo info = rcDefaultInstance ? rcDefaultInstance->Info() : RemoteFetchInfo{};
  if (info.status != RemoteFetchInfo::Status::Success) {
    std::string d = "NA";
    if (info.status == RemoteFetchInfo::Status::Failure) d = "LastFetchStatus.Failure: " + info.failureReason;
    if (info.status == RemoteFetchInfo::Status::Pending) {
      d = "LastFetchStatus.Pending: The most recent fetch is still in progress.";
    }
    QIVDebug::LogC("FetchAndActivateServerValues had error: " + d);
    p.Set("cDetails", d);
    QIVAnalytics::Shared().SendFirebaseEvent("cRemoteConfigFailedToLoad", p);
    QIVAnalytics::Shared().SendAFEvent("cRemoteConfigFailedToLoad", p);
  } else {
    QIVDebug::LogC("Config fetched from server or local storage! Fetch Duration: " + DoubleText(latestFetchDuration) +
                   " sec, info.FetchTime: " + UtcTimeText(info.fetchTimeMs));
    rcDefaultInstance->ActivateAsync(ForGeneration(_generation, [p](QIVRemoteConfig& rc, RemoteTask activation, bool changed) {
      rc._pendingParams = p;
      rc.Activated(activation, changed);
    }));
  }
  LogConfigValues();
}

void QIVRemoteConfig::Activated(const RemoteTask& task, bool changed) {
  QIVAnalytics& analytics = QIVAnalytics::Shared();
  // Completed with a change means new values took effect; completed without one means they were
  // active already. Only the first case sends events, but both call the app hooks.
  if (task.outcome == RemoteTask::Outcome::Completed && changed) {
    QIVDebug::LogC("server config activated");
    std::string name = "cRemoteConfigLoadedNotFirst";
    // The flag is kept in the save store, so a later launch that reads it back reports "NotFirst".
    if (!Saving::QIVSave::LoadBool(HAS_LOADED_BEFORE_KEY, false)) {
      Saving::QIVSave::SaveBool(HAS_LOADED_BEFORE_KEY, true);
      name = "cRemoteConfigLoadedFirst";
    }
    analytics.SendFirebaseEvent(name, _pendingParams);
    analytics.SendAFEvent(name, _pendingParams);
    analytics.SendEventOncePerVC("cFOVRemoteConfigLoaded");
    if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->RemoteControlFetchedAndActivated();
  } else if (task.outcome == RemoteTask::Outcome::Completed) {
    QIVDebug::LogC("server config already been previously activated");
    if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) hooks->RemoteControlFetchedAndActivated();
  } else if (task.outcome == RemoteTask::Outcome::Cancelled) {
    QIVDebug::LogC("Activate Task canceled.");
  } else {
    QIVDebug::LogC("Activate Task encountered an error: " + (task.error.empty() ? std::string("No error") : task.error));
  }
  // Called for every activation outcome, cancelled and failed included. A fetch whose status is
  // not success never gets here, so its listener is not called.
  if (delFetchAndActivateComplete) delFetchAndActivateComplete();
}

void QIVRemoteConfig::LogConfigValues() {
  if (!QIVDebug::SHOW_DEBUG_LOGS()) return;
  QIVDebug::LogC("****************************************");
  QIVDebug::LogC("       ----- App Defaults -----");
  for (const auto& [k, v] : specifiedDefaults) QIVDebug::LogC(k + ": " + v);
  QIVDebug::LogC("      ----- ACTIVE VALUES -----");
  // Goes by the keys of the defaults, so a server value without a default is not listed. Without a
  // service each value shows as empty.
  for (const auto& [k, v] : specifiedDefaults) {
    QIVDebug::LogC(k + ": " + (rcDefaultInstance ? rcDefaultInstance->GetString(k) : std::string()));
  }
  QIVDebug::LogC("****************************************");
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVRemoteConfig", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVRemoteConfig::Reset};
}  // namespace
