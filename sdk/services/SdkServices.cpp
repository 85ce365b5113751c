#include "sdk/services/SdkServices.h"

#include "engine/ProcessState.h"
#include "sdk/services/CrashBreadcrumbs.h"

namespace QIV::Services {
namespace {
// Constructed on the first call, so code that runs during static initialisation already finds an
// empty set rather than an unconstructed one.
ServiceSet& Current() {
  static ServiceSet set;
  return set;
}
}  // namespace

void SdkServices::Use(ServiceSet set) {
  // The old set must go first. Move assignment works member by member in declaration order, so it
  // would destroy the old sink while the old services still refer to it.
  Reset();
  Current() = std::move(set);
  // Read from Current(), as `set` has been moved from. Reset has just uninstalled the handler, so
  // a set with an empty path runs without one.
  if (!Current().crashLogPath.empty()) CrashBreadcrumbs::InstallHandler(Current().crashLogPath);
}

AnalyticsService* SdkServices::Analytics() { return Current().analytics.get(); }
AttributionService* SdkServices::Attribution() { return Current().attribution.get(); }
ReviewService* SdkServices::Review() { return Current().review.get(); }
CrashReporter* SdkServices::Crash() { return Current().crash.get(); }
RemoteConfigService* SdkServices::RemoteConfig() { return Current().remoteConfig.get(); }
NotificationService* SdkServices::Notifications() { return Current().notifications.get(); }
ConsentPlatform* SdkServices::Consent() { return Current().consent.get(); }
EventSink* SdkServices::Sink() { return Current().sink.get(); }

void SdkServices::Reset() {
  ServiceSet& s = Current();
  // First: they may still be fetching or sending, and write into the sink as they go.
  s.remoteConfig.reset();
  s.notifications.reset();
  s.analytics.reset();
  s.attribution.reset();
  s.review.reset();
  s.crash.reset();
  s.consent.reset();
  s.sink.reset();  // an event log file drains its queue here
  CrashBreadcrumbs::UninstallHandler();
  CrashBreadcrumbs::Reset();
}

}  // namespace QIV::Services

namespace {
const engine::ProcessState::Registration kProcessStateReset{"SdkServices", engine::ResetStage::SdkServices,
                                                           &QIV::Services::SdkServices::Reset};
}  // namespace
