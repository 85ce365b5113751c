#pragma once
// Crash reporting on this desktop build: breadcrumbs and custom keys go to the fixed ring that
// the fatal-signal handler writes to crash.log. A real crash reporter keeps breadcrumbs on the
// device until a crash sends them, so in the event sink they are debug detail: written there only
// with BreadcrumbRecords::Always or while the log level is debug (the SDK leaves a few every
// second, which would keep the log growing and its writer waking on an idle board). Custom keys
// and the user id are recorded when they change.
#include <map>
#include <optional>
#include <string>

#include "sdk/services/CrashReporter.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class LocalCrashReporter : public CrashReporter {
 public:
  enum class BreadcrumbRecords { AtDebugLevel, Always };
  explicit LocalCrashReporter(EventSink& sink, BreadcrumbRecords breadcrumbs = BreadcrumbRecords::AtDebugLevel)
      : _sink(sink), _breadcrumbs(breadcrumbs) {}
  void Log(const std::string& breadcrumb) override;
  void SetCustomKey(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& id) override;

 private:
  EventSink& _sink;
  BreadcrumbRecords _breadcrumbs;
  std::map<std::string, std::string, std::less<>> _keys;  // the last value recorded of each key
  std::optional<std::string> _userId;
};

}  // namespace QIV::Services
