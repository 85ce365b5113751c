#include "sdk/services/LocalAnalyticsService.h"

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "engine/Utf8.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "Analytics";

// Matches at position 0 only and is case-sensitive: "ga_level" is reserved, "mega_level" is not.
bool Reserved(const std::string& name) {
  for (const char* prefix : {"firebase_", "google_", "ga_"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}
}  // namespace

// Returns the first rule the name breaks, so one reason is given even when several apply. The
// length is counted in bytes, which equals characters for any name that passes the later checks.
std::string LocalAnalyticsService::CheckName(const std::string& name, size_t maxLength) {
  if (name.empty()) return "empty name";
  if (name.size() > maxLength) return "name longer than " + std::to_string(maxLength) + " characters";
  const auto first = static_cast<unsigned char>(name[0]);
  if (!std::isalpha(first)) return "name does not start with a letter";
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // The casts to unsigned char matter because isalpha and isalnum are undefined for negative
    // values. The 0x80 test refuses bytes of multi-byte UTF-8 characters whatever the C locale
    // calls a letter.
    if (!(std::isalnum(u) || c == '_') || u >= 0x80) return "name has characters other than letters, digits and _";
  }
  if (Reserved(name)) return "name uses a reserved prefix";
  return "";
}

void LocalAnalyticsService::Refuse(const std::string& what, const std::string& why) {
  if (!_told.insert(what + "\n" + why).second) return;
  // Names only: values may be identifiers.
  engine::Log::Debug(TAG, "a real analytics service would refuse " + what + ": " + why);
}

void LocalAnalyticsService::SetCollectionEnabled(bool enabled) {
  if (enabled == _collection) return;
  _collection = enabled;
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::Analytics;
  r.type = "collection";
  r.name = enabled ? "enabled" : "disabled";
  // Switching off is the last thing recorded, switching on the first.
  _sink.Write(std::move(r));
}

// Remembers only names that passed with MAX_NAME, so it must not be used for names under another
// limit. Past 4096 entries nothing is added and new names are simply checked on each call, which
// bounds the memory when names are generated.
bool LocalAnalyticsService::NameIsGood(const std::string& name) {
  if (_goodNames.count(name)) return true;
  if (!CheckName(name, MAX_NAME).empty()) return false;
  if (_goodNames.size() < 4096) _goodNames.insert(name);
  return true;
}

void LocalAnalyticsService::LogEvent(const std::string& name, std::vector<AnalyticsParam> params) {
  if (!_collection) return;
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::Analytics;
  r.type = "event";
  r.name = name;
  if (!NameIsGood(name)) r.refused = CheckName(name, MAX_NAME);
  if (!r.refused.empty()) Refuse("event \"" + std::string(engine::Utf8::CutToCodePoints(name, 60)) + "\"", r.refused);
  if (params.size() > MAX_PARAMS) {
    // This replaces a name refusal set just above, though both have been logged. With 26
    // parameters the reason reads "26 parameters, more than 25", and all 26 are still recorded.
    r.refused = std::to_string(params.size()) + " parameters, more than " + std::to_string(MAX_PARAMS);
    Refuse("event " + name, r.refused);
  }
  r.params.reserve(params.size());
  for (AnalyticsParam& p : params) {
    const std::string bad = NameIsGood(p.name) ? std::string() : CheckName(p.name, MAX_NAME);
    if (!bad.empty()) {
      Refuse("parameter \"" + p.name + "\" of " + name, bad);
      // The record keeps the first reason found; later ones reach only the log.
      if (r.refused.empty()) r.refused = "parameter " + p.name + ": " + bad;
    }
    switch (p.kind) {
      case AnalyticsParam::Kind::NullText: r.params.emplace_back(std::move(p.name), std::monostate{}); break;
      case AnalyticsParam::Kind::Floating: r.params.emplace_back(std::move(p.name), p.floating); break;
      case AnalyticsParam::Kind::Integer: r.params.emplace_back(std::move(p.name), p.integer); break;
      case AnalyticsParam::Kind::Text:
        // A text never has more code points than bytes, so the cheap size test spares the count
        // for short values. Sixty two-byte characters make 120 bytes but count as 60, and pass.
        if (p.text.size() > MAX_TEXT_VALUE && engine::Utf8::CodePointCount(p.text) > MAX_TEXT_VALUE) {
          const std::string why = "text value longer than " + std::to_string(MAX_TEXT_VALUE) + " characters";
          Refuse("parameter " + p.name + " of " + name, why);
          if (r.refused.empty()) r.refused = "parameter " + p.name + ": " + why;
        }
        // The name and text are moved out here, so the checks and messages that use them have to
        // come first.
        r.params.emplace_back(std::move(p.name), std::move(p.text));
        break;
    }
  }
  _sink.Write(std::move(r));
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  if (!_collection) return;
  // The backend keeps a property's last value; setting the one it has changes nothing there, and
  // the SDK sets all of them again at every start and focus gain.
  // The backend also keeps it from one process to the next.
  const std::string kept = "analytics.user_property." + name;
  auto [at, added] = _properties.try_emplace(name, value);
  if (!added) {
    if (at->second == value) return;
    at->second = value;
  } else if (_sink.KeptValue(kept) == value) {
    return;
  }
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::Analytics;
  r.type = "user_property";
  r.name = name;
  r.refused = CheckName(name, MAX_PROPERTY_NAME);
  if (r.refused.empty() && engine::Utf8::CodePointCount(value) > MAX_PROPERTY_VALUE) {
    r.refused = "value longer than " + std::to_string(MAX_PROPERTY_VALUE) + " characters";
  }
  if (!r.refused.empty()) Refuse("user property " + name, r.refused);
  r.params.emplace_back("value", value);
  const bool taken = r.refused.empty();
  _sink.Write(std::move(r));
  if (taken) _sink.KeepValue(kept, value);
}

void LocalAnalyticsService::SetUserId(const std::string& id) {
  if (!_collection) return;
  if (_userId == id) return;
  const bool first = !_userId;
  _userId = id;
  if (first && _sink.KeptValue("analytics.user_id") == id) return;
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::Analytics;
  r.type = "user_id";
  r.name = "user_id";
  r.params.emplace_back("value", id);
  _sink.Write(std::move(r));
  _sink.KeepValue("analytics.user_id", id);
}

}  // namespace QIV::Services
