#include "sdk/services/LocalAttributionService.h"

#include <nlohmann/json.hpp>

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "engine/Utf8.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "Attribution";
}

// Builds the answer in a local and assigns it at the end, so out is untouched when the text is
// refused.
bool AttributionAnswer::Parse(const std::string& text, AttributionAnswer& out) {
  if (text.size() > 400) return false;
  AttributionAnswer a;
  if (text == "organic") {
    a.kind = Kind::Organic;
  } else if (text == "none") {
    a.kind = Kind::None;
  } else if (text.rfind("non-organic:", 0) == 0) {
    const std::string rest = text.substr(12);
    // Only the first comma separates: "non-organic:ads,spring,1" gives source "ads" and campaign
    // "spring,1". Without a comma the whole rest is the source, since substr accepts npos as a
    // length, and the campaign stays empty.
    const size_t comma = rest.find(',');
    a.kind = Kind::NonOrganic;
    a.source = rest.substr(0, comma);
    a.campaign = comma == std::string::npos ? "" : rest.substr(comma + 1);
    if (a.source.empty()) return false;
  } else if (text.rfind("fail:", 0) == 0) {
    a.kind = Kind::Fail;
    a.message = text.substr(5);
  } else {
    return false;
  }
  out = std::move(a);
  return true;
}

ServiceRecord LocalAttributionService::Record(const char* type, const std::string& name) const {
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::Attribution;
  r.type = type;
  r.name = name;
  return r;
}

// Only the first call counts; a later one changes neither the listener nor the records. An empty
// key is logged as an error but still initialises, so StartSdk works afterwards.
void LocalAttributionService::Init(const std::string& devKey, ConversionListener* listener) {
  if (_initialized) return;
  _initialized = true;
  _listener = listener;
  ServiceRecord r = Record("init", "init");
  r.params.emplace_back("devKeyGiven", !devKey.empty());  // the key itself stays out of every log
  if (devKey.empty()) engine::Log::Error(TAG, "initialised without a developer key; a real service would not start");
  _sink.Write(std::move(r));
}

void LocalAttributionService::StartSdk() {
  if (_started || !_initialized) return;
  _started = true;
  _framesSinceStart = 0;
  _sink.Write(Record("start", "start"));
  if (_pendingCustomerId) {
    const std::string id = std::move(*_pendingCustomerId);
    _pendingCustomerId.reset();
    SetCustomerUserId(id);
  }
}

void LocalAttributionService::SetAnonymize(bool anonymize) {
  _anonymize = anonymize;
  ServiceRecord r = Record("anonymize", anonymize ? "on" : "off");
  _sink.Write(std::move(r));
}

void LocalAttributionService::SetCustomerUserId(const std::string& id) {
  if (!_started) {
    // Held until the service starts, when it is sent as the player's standing then says: the app
    // sets the id before it tells the service whether to anonymise.
    _pendingCustomerId = id;
    return;
  }
  // The service keeps the last id it was told and whether it came anonymised; the same again is
  // no change (the SDK sets it at each step).
  const std::string seen = (_anonymize ? "a:" : "i:") + id;
  if (_customerUserId == seen) return;
  _customerUserId = seen;
  ServiceRecord r = Record("customer_user_id", "customer_user_id");
  if (_anonymize) {
    // An anonymised user has no customer id on the service's side: the call is seen, not kept.
    r.params.emplace_back("anonymized", true);
  } else {
    r.params.emplace_back("value", id);
  }
  _sink.Write(std::move(r));
}

void LocalAttributionService::SetSharingFilter(const std::vector<std::string>& partners) {
  std::string list;
  for (const std::string& p : partners) list += (list.empty() ? "" : ",") + p;
  if (_sharingFilter == list) return;
  _sharingFilter = list;
  ServiceRecord r = Record("sharing_filter", "sharing_filter");
  r.params.emplace_back("partners", list);
  _sink.Write(std::move(r));
}

void LocalAttributionService::LogEvent(const std::string& name, AttributionParams params) {
  ServiceRecord r = Record("event", name);
  if (name.empty() || engine::Utf8::CodePointCount(name) > MAX_EVENT_NAME) {
    r.refused = "event name empty or longer than " + std::to_string(MAX_EVENT_NAME) + " characters";
  }
  r.params.reserve(params.size());
  for (auto& [key, value] : params) {
    // Counting characters only matters for a text that has more bytes than the limit.
    if (value && value->size() > MAX_VALUE && engine::Utf8::CodePointCount(*value) > MAX_VALUE && r.refused.empty()) {
      r.refused = "parameter " + key + " longer than " + std::to_string(MAX_VALUE) + " characters";
    }
    if (_anonymize && (key == "qivId")) continue;  // identifiers stay home for an anonymised user
    if (value) {
      r.params.emplace_back(std::move(key), std::move(*value));
    } else {
      r.params.emplace_back(std::move(key), std::monostate{});
    }
  }
  if (!r.refused.empty() && _told.insert(name + "\n" + r.refused).second) {
    engine::Log::Debug(TAG, "a real attribution service would refuse event \"" +
                                std::string(engine::Utf8::CutToCodePoints(name, 60)) + "\": " + r.refused);
  }
  _sink.Write(std::move(r));
}

// Any kind other than NonOrganic gives the organic text, Fail and None included, but Pump does not
// ask for it in those two cases. The ordered JSON type keeps the fields in the order they are
// added here.
std::string LocalAttributionService::ConversionText() const {
  nlohmann::ordered_json j;
  j["is_first_launch"] = true;
  switch (_answer.kind) {
    case AttributionAnswer::Kind::NonOrganic:
      j["af_status"] = "Non-organic";
      j["media_source"] = _answer.source;
      j["campaign"] = _answer.campaign;
      j["install_time"] = "local";
      break;
    default: j["af_status"] = "Organic"; break;
  }
  return j.dump();
}

void LocalAttributionService::Pump() {
  if (!_started || _answered || !_listener || _answer.kind == AttributionAnswer::Kind::None) return;
  // The count is compared before it is raised: with a delay of 90, ninety calls after the start
  // return here and the 91st answers. A delay of 0 answers on the first call.
  if (_framesSinceStart++ < _delayFrames) return;
  // Set before the listener is called, so a listener that reaches Pump again cannot get a second
  // answer.
  _answered = true;
  ServiceRecord r = Record("conversion", _answer.kind == AttributionAnswer::Kind::Fail ? "fail" : "success");
  _sink.Write(std::move(r));
  if (_answer.kind == AttributionAnswer::Kind::Fail) {
    _listener->onConversionDataFail(_answer.message);
  } else {
    _listener->onConversionDataSuccess(ConversionText());
  }
}

}  // namespace QIV::Services
