#include "sdk/popups/LocalServices.h"

#include "sdk/popups/LocalReviewService.h"
#include "sdk/services/EventLogFile.h"
#include "sdk/services/LocalAnalyticsService.h"
#include "sdk/services/LocalConsentPlatform.h"
#include "sdk/services/LocalCrashReporter.h"

namespace QIV::Services {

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

}  // namespace QIV::Services
