#include "sdk/ads/AdNetworkLog.h"

#include <cmath>
#include <charconv>
#include <cstring>

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "sdk/services/SdkServices.h"

namespace QIV::Services {

void AdNetworkLog::Write(const char* type, std::string name, Params params) {
  EventSink* sink = SdkServices::Sink();
  if (!sink) return;
  // What the simulation decided on its own is no call or notice a real network would exchange
  // with the SDK: debug detail.
  if (std::strcmp(type, "network") == 0 && !engine::Log::Enabled(engine::LogLevel::Debug)) return;
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::AdNetwork;
  r.type = type;
  r.name = std::move(name);
  r.params = std::move(params);
  sink->Write(std::move(r));
}

// Shortest form, so 0.01 gives "0.01"; to_chars adds no terminator, hence the string ends at
// res.ptr.
std::string AdNetworkLog::RevenueText(double revenue) {
  if (std::isnan(revenue)) return "NaN";
  if (std::isinf(revenue)) return revenue > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, revenue);  // the shortest text that reads back
  return std::string(buf, res.ptr);
}

}  // namespace QIV::Services
