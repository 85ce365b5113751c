#include "sdk/services/LocalCrashReporter.h"

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "sdk/services/CrashBreadcrumbs.h"

namespace QIV::Services {
namespace {
ServiceRecord Make(const char* type, const std::string& name) {
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::Crash;
  r.type = type;
  r.name = name;
  return r;
}
}  // namespace

void LocalCrashReporter::Log(const std::string& breadcrumb) {
  CrashBreadcrumbs::Add(breadcrumb);
  if (_breadcrumbs == BreadcrumbRecords::Always || engine::Log::Enabled(engine::LogLevel::Debug)) {
    _sink.Write(Make("breadcrumb", breadcrumb));
  }
}

void LocalCrashReporter::SetCustomKey(const std::string& name, const std::string& value) {
  CrashBreadcrumbs::SetKey(name, value);
  // A report carries each key's last value, so a rewrite with the same one changes nothing.
  // The service keeps it from one process to the next too, as the next report's key.
  const std::string kept = "crash.custom_key." + name;
  auto [at, added] = _keys.try_emplace(name, value);
  if (!added) {
    if (at->second == value) return;
    at->second = value;
  } else if (_sink.KeptValue(kept) == value) {
    return;
  }
  ServiceRecord r = Make("custom_key", name);
  r.params.emplace_back("value", value);
  _sink.Write(std::move(r));
  _sink.KeepValue(kept, value);
}

void LocalCrashReporter::SetUserId(const std::string& id) {
  CrashBreadcrumbs::SetKey("user_id", id);
  if (_userId == id) return;
  const bool first = !_userId;
  _userId = id;
  if (first && _sink.KeptValue("crash.user_id") == id) return;
  ServiceRecord r = Make("user_id", "user_id");
  r.params.emplace_back("value", id);
  _sink.Write(std::move(r));
  _sink.KeepValue("crash.user_id", id);
}

}  // namespace QIV::Services
