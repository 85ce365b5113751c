#pragma once
// Crash reporting on this desktop build: breadcrumbs and custom keys go to the fixed ring that
// the fatal-signal handler writes to crash.log, and to the event sink so the log tells the story.
#include "sdk/services/CrashReporter.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

class LocalCrashReporter : public CrashReporter {
 public:
  explicit LocalCrashReporter(EventSink& sink) : _sink(sink) {}
  void Log(const std::string& breadcrumb) override;
  void SetCustomKey(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& id) override;

 private:
  EventSink& _sink;
};

}  // namespace QIV::Services
