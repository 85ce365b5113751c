#pragma once
// Where the SDK finds its platform services. The program (later its application context) makes
// one ServiceSet (the local ones come from sdk/popups/LocalServices.h: their consent form and
// review dialog are popups) and hands it over with Use(); tests use the in-memory set.
// With nothing installed every accessor answers null and the SDK sends nothing.
#include <memory>
#include <string>

#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AttributionService.h"
#include "sdk/services/ConsentFormView.h"
#include "sdk/services/ConsentPlatform.h"
#include "sdk/services/ConsentPlatformSettings.h"
#include "sdk/services/ConsentVendorList.h"
#include "sdk/services/CrashReporter.h"
#include "sdk/services/LocalAttributionService.h"
#include "sdk/services/MemoryEventSink.h"
#include "sdk/services/NotificationService.h"
#include "sdk/services/RemoteConfigService.h"
#include "sdk/services/ReviewService.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

struct ServiceSet {
  std::unique_ptr<EventSink> sink;  // declared first: the services write into it until they go
  std::unique_ptr<AnalyticsService> analytics;
  std::unique_ptr<AttributionService> attribution;
  std::unique_ptr<CrashReporter> crash;
  std::unique_ptr<RemoteConfigService> remoteConfig;    // null: the defaults stand
  std::unique_ptr<NotificationService> notifications;   // null: notifications are not shown
  std::unique_ptr<ConsentPlatform> consent;
  std::unique_ptr<ReviewService> review;
  std::string crashLogPath;  // where a fatal signal writes the breadcrumbs; empty: nowhere
};

class SdkServices {
 public:
  static void Use(ServiceSet set);
  static AnalyticsService* Analytics();
  static AttributionService* Attribution();
  static CrashReporter* Crash();
  static RemoteConfigService* RemoteConfig();
  static NotificationService* Notifications();
  static ConsentPlatform* Consent();
  static ReviewService* Review();
  static EventSink* Sink();
  // Writes out what is queued and drops every service (end of the program, or of a test).
  static void Reset();
};

}  // namespace QIV::Services
