#pragma once
// Remote configuration: starts the service with the app's defaults, fetches and activates the
// server's values once per process, reports how that went as analytics events, and then lets the
// app hooks re-evaluate the test tag. Nothing reads a remote value itself.
//
// Completions come from the service on the main thread; each is dropped when the helper it was
// started for is gone (a reset between tests, the end of the program).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "sdk/helpers/EventParams.h"
#include "sdk/services/RemoteConfigService.h"

namespace QIV::Helpers {

using QIVRemoteConfigDelegate = std::function<void()>;

class QIVRemoteConfig {
 public:
  static constexpr const char* HAS_LOADED_BEFORE_KEY = "RC_hasLoadedBefore";
  static constexpr int64_t DEV_MINIMUM_FETCH_INTERVAL_MS = 90'000;
  static constexpr int64_t MINIMUM_FETCH_INTERVAL_MS = 900'000;
  static constexpr double FETCH_IN_PROGRESS_GRACE_SECONDS = 10;

  static QIVRemoteConfig& Shared();
  static QIVRemoteConfig* IfCreated();
  static void Reset();

  QIVRemoteConfigDelegate delFetchAndActivateComplete;
  int requests = 0;
  int responses = 0;
  bool fetchInProgress = false;
  int64_t latestFetchStartTimestamp = 0;
  int64_t latestFetchCompleteTimestamp = 0;
  double latestFetchDuration = -1;
  std::map<std::string, std::string> specifiedDefaults;
  Services::RemoteConfigService* rcDefaultInstance = nullptr;
  bool rcConfiguredAndReady = false;

  // Once per process.
  void Init();
  void InitRemoteConfig(const std::map<std::string, std::string>& defaultsDict);
  void FetchAndActivateServerValues();
  void LogConfigValues();

  // The common event parameters with the app hooks' ad-analytics parameters laid over them, as
  // remote configuration, keyword checks and the native bridge send them.
  static EventParams StandardEventParams();

 private:
  void DefaultsAccepted(const Services::RemoteTask& task);
  void FetchCompleted(const Services::RemoteTask& task);
  void Activated(const Services::RemoteTask& task, bool changed);

  EventParams _pendingParams;  // the fetch's parameters, for the activation's events
  bool _isInitialized = false;
  uint64_t _generation = 0;  // which instance a completion was started for
};

}  // namespace QIV::Helpers
