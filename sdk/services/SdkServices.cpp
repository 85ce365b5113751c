#include "sdk/services/SdkServices.h"

#include "engine/ProcessState.h"
#include "sdk/services/CrashBreadcrumbs.h"
#include "sdk/services/EventLogFile.h"
#include "sdk/services/LocalAnalyticsService.h"
#include "sdk/services/LocalConsentPlatform.h"
#include "sdk/services/LocalCrashReporter.h"
#include "sdk/services/LocalReviewService.h"

namespace QIV::Services {
namespace {
ServiceSet& Current() {
  static ServiceSet set;
  return set;
}
}  // namespace

ServiceSet MakeLocalServices(const std::string& dataDir, const std::string& deviceId, AttributionAnswer answer,
                             ConsentPlatformSettings consent, std::unique_ptr<ConsentFormView> consentForm,
                             ConsentVendorList vendors) {
  ServiceSet set;
  set.sink = std::make_unique<EventLogFile>(dataDir + "/events.jsonl");
  set.analytics = std::make_unique<LocalAnalyticsService>(*set.sink);
  set.attribution = std::make_unique<LocalAttributionService>(*set.sink, deviceId, std::move(answer));
  set.crash = std::make_unique<LocalCrashReporter>(*set.sink);
  auto platform = std::make_unique<LocalConsentPlatform>(*set.sink, consent);
  platform->UseView(std::move(consentForm));
  platform->UseVendorList(std::move(vendors));
  set.consent = std::move(platform);
  set.review = std::make_unique<LocalReviewService>(*set.sink);
  set.crashLogPath = dataDir + "/crash.log";
  return set;
}

ServiceSet MakeMemoryServices(MemoryEventSink*& sink, bool analyticsReady) {
  ServiceSet set;
  auto memory = std::make_unique<MemoryEventSink>();
  sink = memory.get();
  set.sink = std::move(memory);
  set.analytics = std::make_unique<LocalAnalyticsService>(*set.sink, analyticsReady);
  set.attribution = std::make_unique<LocalAttributionService>(*set.sink, "local-device-id", AttributionAnswer{}, 0);
  set.crash = std::make_unique<LocalCrashReporter>(*set.sink, LocalCrashReporter::BreadcrumbRecords::Always);
  ConsentPlatformSettings consent;
  consent.latencyFrames = 0;
  set.consent = std::make_unique<LocalConsentPlatform>(*set.sink, consent);
  set.review = std::make_unique<LocalReviewService>(*set.sink);
  return set;
}

void SdkServices::Use(ServiceSet set) {
  Reset();
  Current() = std::move(set);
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
