#include "sdk/helpers/QIVAnalytics.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Saturating.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Utf8.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/saving/NumberText.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace QIV::Helpers {
namespace {
using Saving::QIVSave;
using Services::AnalyticsParam;
using Services::SdkServices;

constexpr const char* TAG = "QIVAnalytics";

// The holder is built on first use, so static initialisation order in other files does not matter.
// It stays null until Shared() fills it, which lets IfCreated() look without creating.
std::unique_ptr<QIVAnalytics>& Instance() {
  static std::unique_ptr<QIVAnalytics> instance;
  return instance;
}
// Kept outside the instance, so it must be cleared together with it: a new instance under a stale
// true would make Init return before loading its record.
bool g_isInitialized = false;

// Ids and groups come from the OS's entropy, never from the game's seeded Random: levels reseed
// that one, which would hand every player the same groups.
std::mt19937_64& IdGenerator() {
  static std::mt19937_64 gen([] {
    std::random_device rd;
    // random_device yields 32 bits a call, so two draws fill the 64-bit seed. The cast comes
    // before the shift because shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
  }());
  return gen;
}

std::string NewUuid() {
  std::mt19937_64& gen = IdGenerator();
  const char* hex = "0123456789abcdef";
  // The string starts as all dashes, so the loop only has to skip positions 8, 13, 18 and 23 to
  // leave the 8-4-4-4-12 layout. The version and variant digits are overwritten afterwards.
  std::string id(36, '-');
  for (size_t i = 0; i < 36; ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    id[i] = hex[gen() & 15u];
  }
  id[14] = '4';                    // version 4
  // 8 plus 0 to 3 gives one of the digits 8, 9, a or b.
  id[19] = hex[8 + (gen() & 3u)];  // variant 10xx
  return id;
}

// Text form for the attribution service. Both callers handle a null value before coming here, so
// that it stays a missing value and does not turn into the empty string of the first branch.
std::string TextOf(const EventValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using V = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return "";
        } else if constexpr (std::is_same_v<V, bool>) {
          return x ? "True" : "False";
        } else if constexpr (std::is_same_v<V, float>) {
          return Saving::NumberText::FormatDouble(static_cast<double>(x));
        } else if constexpr (std::is_same_v<V, double>) {
          return Saving::NumberText::FormatDouble(x);
        } else if constexpr (std::is_same_v<V, engine::Decimal>) {
          return x.ToString();
        } else if constexpr (std::is_same_v<V, std::string>) {
          return x;
        } else {
          return std::to_string(x);
        }
      },
      v);
}

// The ordered type keeps parameters in the order they were set, which keeps log lines comparable.
// Decimals are narrowed to double here, so this text can show fewer digits than the services
// receive.
nlohmann::ordered_json JsonOf(const EventParams& params) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& entry : params) {
    // The member by reference, not a structured binding: clang 14 cannot capture those.
    nlohmann::ordered_json& slot = j[entry.first];
    std::visit(
        [&](const auto& x) {
          using V = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<V, std::monostate>) {
            slot = nullptr;
          } else if constexpr (std::is_same_v<V, engine::Decimal>) {
            slot = x.ToDouble();
          } else {
            slot = x;
          }
        },
        entry.second);
  }
  return j;
}

std::string GroupsText(int32_t v) { return std::to_string(v); }
}  // namespace

// Resets the session, day-count and first-install version fields only. The id, groups, test tag,
// install time and last-launch fields keep what they hold.
void QIVAnalytics::PersistentData::InitializeFields() {
  cLTSeshCount = 0;
  seshTimeBank = lifetimeSeshTimeBank = currentVersionActiveSecondsBank = engine::Decimal();
  previousSeshStartTimestamp = 0;
  cDaysActive = cDaysActiveUTC = 0;
  firstInstallBuildOrVC = 0;
  firstInstallVersion = "0";
}

// The reference lasts until ResetForTesting destroys the instance, so it must not be kept across
// that call.
QIVAnalytics& QIVAnalytics::Shared() {
  if (!Instance()) Instance() = std::make_unique<QIVAnalytics>();
  return *Instance();
}

QIVAnalytics* QIVAnalytics::IfCreated() { return Instance().get(); }

bool QIVAnalytics::IsInitialized() { return g_isInitialized; }

void QIVAnalytics::Reset() {
  Instance().reset();
  g_isInitialized = false;
}

void QIVAnalytics::Init() {
  if (g_isInitialized) return;
  // Defaults go in before the load; the other way round they would wipe the counters and banks
  // just read. The early return above protects live values in the same way when Init is called
  // again.
  Data.InitializeFields();
  LoadData();
  g_isInitialized = true;
}

void QIVAnalytics::HandleOnApplicationFocusFalse() {
  // Stamped on every focus loss, so the last one before the process ends stands as the session's
  // end. cDaysSincePreviousSesh counts from it.
  Data.previousSeshEndTimestamp = QIVUtilities::NOW_MILLI();
  SaveData();
}

// A missing service counts as not ready, so callers need no null check of their own after a true
// result.
bool QIVAnalytics::Ready() const {
  const Services::AnalyticsService* a = SdkServices::Analytics();
  return a && a->IsReady();
}

void QIVAnalytics::SetCollectionEnabled(bool enabled) {
  _collection = enabled;
  // Without a service only the flag changes, and the send methods here still obey it. Switching
  // collection back on does not bring back the events cleared below.
  if (Services::AnalyticsService* a = SdkServices::Analytics()) a->SetCollectionEnabled(enabled);
  if (!enabled) _waiting.clear();  // what waited was not consented to either
}

std::string QIVAnalytics::ParamsJsonText(const EventParams& params) { return JsonOf(params).dump(); }

void QIVAnalytics::SendEvent(const std::string& eventName) {
  ++_sent[eventName];
  EventParams p = QIVAnalyticsEventParams();
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) p.Merge(hooks->UniqueAnalyticsEventParams());
  if (QIVDebug::SHOW_DEBUG_LOGS()) QIVDebug::LogC("Logging event " + eventName + " with params \n" + JsonOf(p).dump());
  // Attribution takes every event; without consent it runs anonymised (the lifecycle tells it),
  // while analytics collection stays off.
  SendAFEvent(eventName, p);
  if (!_collection) return;
  SendFirebase(eventName, DictToFbParamDict(std::move(p)));
}

std::vector<AnalyticsParam> QIVAnalytics::FitParams(const std::string& eventName, std::vector<AnalyticsParam> params) {
  if (params.size() <= MAX_EVENT_PARAMS) return params;
  for (const char* inPlay : {"cHandCount", "cCurrentMatches", "cGameTime"}) {
    if (params.size() <= MAX_EVENT_PARAMS) break;
    const auto it =
        std::find_if(params.begin(), params.end(), [inPlay](const AnalyticsParam& p) { return p.name == inPlay; });
    if (it != params.end()) params.erase(it);
  }
  if (params.size() > MAX_EVENT_PARAMS) {
    if (_cutTold.insert(eventName).second) {
      engine::Log::Warning(TAG, "event " + eventName + " has " + std::to_string(params.size()) +
                                    " parameters; the last ones past " + std::to_string(MAX_EVENT_PARAMS) +
                                    " are left out, as the analytics service takes no more");
    }
    params.resize(MAX_EVENT_PARAMS);
  }
  return params;
}

std::vector<std::pair<std::string, std::string>> QIVAnalytics::TestTagUserProperties(const std::string& tag) {
  std::vector<std::pair<std::string, std::string>> out;
  auto name = [&out] {
    return out.empty() ? std::string("QIV_TEST_TAG") : "QIV_TEST_TAG_" + std::to_string(out.size() + 1);
  };
  if (tag.size() <= MAX_USER_PROPERTY_VALUE || tag.front() != ',') {
    out.emplace_back(name(), std::string(engine::Utf8::CutToCodePoints(tag, MAX_USER_PROPERTY_VALUE)));
    return out;
  }
  std::string part = ",";
  for (size_t from = 1; from < tag.size();) {
    size_t comma = tag.find(',', from);
    if (comma == std::string::npos) comma = tag.size() - 1;  // an unclosed last segment: taken as closed
    const std::string segment = tag.substr(from, comma - from + 1);
    if (part.size() + segment.size() > MAX_USER_PROPERTY_VALUE && part.size() > 1) {
      out.emplace_back(name(), std::string(engine::Utf8::CutToCodePoints(part, MAX_USER_PROPERTY_VALUE)));
      part = ",";
    }
    part += segment;
    from = comma + 1;
  }
  if (part.size() > 1) {
    out.emplace_back(name(), std::string(engine::Utf8::CutToCodePoints(part, MAX_USER_PROPERTY_VALUE)));
  }
  return out;
}

void QIVAnalytics::SendFirebase(const std::string& eventName, std::vector<AnalyticsParam> params) {
  params = FitParams(eventName, std::move(params));
  Services::AnalyticsService* a = SdkServices::Analytics();
  if (a && a->IsReady() && _waiting.empty()) {
    a->LogEvent(eventName, std::move(params));
    return;
  }
  if (_waiting.size() >= MAX_WAITING) {
    if (_droppedWaiting++ == 0) {
      engine::Log::Warning(TAG, "the analytics service is not ready and " + std::to_string(MAX_WAITING) +
                                    " events are waiting; the oldest are dropped");
    }
    _waiting.pop_front();
  }
  _waiting.push_back({eventName, std::move(params)});
}

// Sends exactly the parameters given: no common ones are added, nothing goes to the attribution
// service, and SentCount does not change.
void QIVAnalytics::SendFirebaseEvent(const std::string& eventName, const EventParams& parameters) {
  if (!_collection) return;
  SendFirebase(eventName, DictToFbParamDict(parameters));
}

void QIVAnalytics::Pump() {
  // Ready() also proves that the service pointer fetched next is not null. Readiness is tested
  // once, and then the whole queue goes out in arrival order.
  if (_waiting.empty() || !Ready()) return;
  Services::AnalyticsService* a = SdkServices::Analytics();
  while (!_waiting.empty()) {
    // The parameters are moved out while the entry is still at the front; it is popped only after
    // the call, as the name is passed by reference.
    a->LogEvent(_waiting.front().name, std::move(_waiting.front().params));
    _waiting.pop_front();
  }
}

void QIVAnalytics::SendAFEvent(const std::string& eventName, const EventParams& eventParams) {
  Services::AttributionService* af = SdkServices::Attribution();
  if (!af) return;
  Services::AttributionParams f = DictToAFParamDict(eventParams);
  // The user properties by assignment, as if merged into the parameters before converting.
  auto merge = [&f](const EventParams& more) {
    for (const auto& [name, v] : more) {
      std::optional<std::string> text;
      if (!std::holds_alternative<std::monostate>(v)) text = TextOf(v);
      const std::string& key = name;  // clang 14 cannot capture a structured binding
      auto it = std::find_if(f.begin(), f.end(), [&key](const auto& e) { return e.first == key; });
      if (it != f.end()) {
        it->second = std::move(text);
      } else {
        f.emplace_back(name, std::move(text));
      }
    }
  };
  merge(QIVUserPropertyParamsForAppsFlyer());
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) merge(hooks->UniqueAFUserProperties());
  af->LogEvent(eventName, std::move(f));
}

void QIVAnalytics::SendEventOnce(const std::string& eventName) {
  // Asked on every tap ("cTappedFst"): the store is read once per name, then memory answers.
  auto known = _onceKnown.find(eventName);
  // A false entry means an earlier save failed, so the store is asked again.
  if (known != _onceKnown.end() && known->second) return;
  const std::string key = "AnalyticsOneTime_" + eventName;
  // The key's presence is the marker; its stored value is not looked at.
  if (QIVSave::KeyExists(key)) {
    _onceKnown[eventName] = true;
    return;
  }
  SendEvent(eventName);
  // Marked after sending: if the process dies in between, the event can go out twice but is not
  // lost. The save result is what gets remembered, so a failed save leaves the event open for
  // another try.
  _onceKnown[eventName] = QIVSave::SaveBool(key, true);
}

void QIVAnalytics::SendEventOncePerVC(const std::string& eventName) {
  const std::string key = "Analytics_" + eventName + "_lastSentInVC";
  const int32_t vc = QIVUtilities::GetAppBuildOrVC();
  auto known = _vcKnown.find(eventName);
  // -1 stands for no marker yet. With 41 stored and build 42 running, the event goes out and 42 is
  // saved; the next call finds them equal and returns.
  const int32_t last = known != _vcKnown.end() ? known->second : QIVSave::LoadInt(key, -1);
  // Equality, not less-than, so going back to a lower build also counts as a change and sends
  // again.
  if (last == vc) {
    _vcKnown[eventName] = vc;
    return;
  }
  SendEvent(eventName);
  // Memory is updated only if the save worked; otherwise the next call still sees the old value
  // and sends again.
  if (QIVSave::SaveInt(key, vc)) _vcKnown[eventName] = vc;
}

void QIVAnalytics::SendWithinXTimeEvent(const std::string& base, const std::vector<std::string>& ignore) {
  const int64_t ageMs = engine::Saturating::Sub(QIVUtilities::NOW_MILLI(), Data.installTimestamp);
  // A clock set back before the install says nothing about how young the install is.
  if (ageMs < 0) return;
  const int64_t s = ageMs / 1000;
  static const std::pair<const char*, int64_t> WINDOWS[] = {{"W1m", 60},    {"W5m", 300},     {"W30m", 1800},
                                                            {"W1h", 3600}, {"W24h", 86400}, {"W168h", 604800}};
  for (const auto& [suffix, bound] : WINDOWS) {
    if (s > bound) continue;
    if (std::find(ignore.begin(), ignore.end(), suffix) != ignore.end()) continue;
    SendEventOnce(base + suffix);
  }
}

// Counts calendar days, not spans of 24 hours, so an install shortly before midnight can be a day
// old minutes later. A zero timestamp means not recorded and gives 0 instead of a count from the
// epoch.
int32_t QIVAnalytics::cDaysSinceInstall() const {
  return Data.installTimestamp == 0 ? 0 : QIVUtilities::CalendarDayDifference(Data.installTimestamp, QIVUtilities::NOW_MILLI());
}

int32_t QIVAnalytics::cDaysSincePreviousSesh() const {
  return Data.previousSeshEndTimestamp == 0
             ? 0
             : QIVUtilities::CalendarDayDifference(Data.previousSeshEndTimestamp, QIVUtilities::NOW_MILLI());
}

// The bank holds the session's earlier active stretches and the source adds the one now running.
// Without a source the bank stands alone.
engine::Decimal QIVAnalytics::cCurrentSeshTime() const {
  return Data.seshTimeBank + (_sources.secSinceActive ? _sources.secSinceActive() : engine::Decimal());
}

// The lifetime bank is added to the current session, so the running session must not be in that
// bank yet, or it would count twice.
engine::Decimal QIVAnalytics::cLTSeshTime() const { return Data.lifetimeSeshTimeBank + cCurrentSeshTime(); }

engine::Decimal QIVAnalytics::cCurrentVersionActiveSeconds() const {
  return (_sources.secSinceActive ? _sources.secSinceActive() : engine::Decimal()) +
         Data.currentVersionActiveSecondsBank;
}

// Joins ten fields with bars, told apart only by position, so their order must hold. With nothing
// set the text is 0|0|UNKNOWN|0|-1|qiv_null|qiv_null|qiv_null|qiv_null|UNKNOWN. It is cached, so
// consent values stored later show up only after RefreshConsentState, which also ends the life of
// the returned reference.
const std::string& QIVAnalytics::ConsentState() const {
  if (!_consentState) {
    std::string s = _sources.legalConsentFields ? _sources.legalConsentFields() : "0|0|UNKNOWN|0";
    s += "|" + std::to_string(QIVSave::LoadInt("IABTCF_gdprApplies", -1));
    for (const char* key : {"IABTCF_PurposeConsents", "IABTCF_PurposeLegitimateInterests", "IABTCF_PublisherConsent",
                            "IABTCF_PublisherLegitimateInterests"}) {
      s += "|" + QIVSave::LoadString(key, QIV_NULL);
    }
    s += "|" + (_sources.deviceGeoForConsent ? _sources.deviceGeoForConsent() : std::string("UNKNOWN"));
    _consentState = std::move(s);
  }
  return *_consentState;
}

EventParams QIVAnalytics::QIVAnalyticsEventParams() const {
  EventParams p;
  p.Reserve(32);  // room for the game's parameters too
  p.Set("cDaysSinceInstall", cDaysSinceInstall());
  p.Set("cDaysSincePreviousSesh", cDaysSincePreviousSesh());
  p.Set("cDaysActive", Data.cDaysActive);
  // Read once and used for both times below; calling cLTSeshTime() would ask the source again, and
  // the two figures in one event could disagree.
  const engine::Decimal current = cCurrentSeshTime();
  p.Set("cLTSeshTime", Data.lifetimeSeshTimeBank + current);
  p.Set("cLTSeshCount", Data.cLTSeshCount);
  p.Set("cCurrentSeshTime", current);
  for (const auto& [name, entry] : {std::pair{"cAdsLTBannerStats", "banner"}, std::pair{"cAdsLTFullStats", "full"}}) {
    std::optional<std::string> stats = _sources.adsLifetimeStats ? _sources.adsLifetimeStats(entry) : std::nullopt;
    // Missing ad data becomes an empty string, so the parameter is present either way.
    p.Set(name, stats ? *stats : std::string());
  }
  p.Set("cColdLaunchSesh", _sources.coldLaunchSession ? _sources.coldLaunchSession() : false);
  // The device is asked once per process, on the first event.
  static const std::string installer = engine::Device::Installer();
  p.Set("cInstallerPackageName", installer);
  p.Set("cConsentState", ConsentState());
  p.Set("cMediator", _sources.mediator ? _sources.mediator() : std::string());
  return p;
}

EventParams QIVAnalytics::QIVUserPropertyParamsForAppsFlyer() const {
  EventParams p;
  // A missing id or test tag goes out as qiv_null here, while SetQivIdAndGroupsProperties uses an
  // empty string for the same case.
  p.Set("qivId", Data.qivId.value_or(QIV_NULL));
  p.Set("qivGroup", Data.qivGroup);
  p.Set("qivGroupSub", Data.qivGroupSub);
  p.Set("qivGroupSubSub", Data.qivGroupSubSub);
  p.Set("qivGroupSub3", Data.qivGroupSub3);
  p.Set("qivGroupSub4", Data.qivGroupSub4);
  p.Set("qivSdkVersion", std::string(QIV_SDK_VERSION));
  p.Set("qivTestTag", Data.qivTestTag.value_or(QIV_NULL));
  p.Set("installVC", Data.firstInstallBuildOrVC);
  return p;
}

// For callers that keep their parameters: it copies, then lets the consuming overload below do the
// conversion.
std::vector<AnalyticsParam> QIVAnalytics::DictToFbParamDict(const EventParams& rawDict) {
  EventParams copy = rawDict;
  return DictToFbParamDict(std::move(copy));
}

// Consumes the list so that names and strings move instead of being copied. Text and Decimal
// values leave the kind at its default, so that default has to be the text kind. A true becomes
// integer 1 here but "True" for the attribution service, and a Decimal travels as text to keep its
// digits.
std::vector<AnalyticsParam> QIVAnalytics::DictToFbParamDict(EventParams&& rawDict) {
  std::vector<EventParams::Item> items = std::move(rawDict).Take();
  std::vector<AnalyticsParam> out;
  out.reserve(items.size());
  for (auto& [name, v] : items) {
    AnalyticsParam p;
    p.name = std::move(name);
    std::visit(
        [&](auto& x) {
          using V = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<V, std::monostate>) {
            p.kind = AnalyticsParam::Kind::NullText;
          } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
            p.kind = AnalyticsParam::Kind::Floating;
            p.floating = static_cast<double>(x);
          } else if constexpr (std::is_same_v<V, bool>) {
            p.kind = AnalyticsParam::Kind::Integer;
            p.integer = x ? 1 : 0;
          } else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t>) {
            p.kind = AnalyticsParam::Kind::Integer;
            p.integer = x;
          } else if constexpr (std::is_same_v<V, engine::Decimal>) {
            p.text = x.ToString();
          } else {
            p.text = std::move(x);
          }
        },
        v);
    out.push_back(std::move(p));
  }
  return out;
}

Services::AttributionParams QIVAnalytics::DictToAFParamDict(const EventParams& rawDict) {
  Services::AttributionParams out;
  out.reserve(rawDict.size());
  for (const auto& [name, v] : rawDict) {
    if (std::holds_alternative<std::monostate>(v)) {
      // Null is passed on as a missing value, distinct from an empty string.
      out.emplace_back(name, std::nullopt);
    } else {
      out.emplace_back(name, TextOf(v));
    }
  }
  return out;
}

void QIVAnalytics::MakeAndSetIdsAndGroups() {
  bool changed = false;
  // Only what is missing gets made, so later calls leave a user's id and groups as they are. Each
  // value is also saved under its own key, next to the record written by SaveData.
  if (!Data.qivId) {
    Data.qivId = NewUuid();
    QIVSave::SaveString("qiv_id", *Data.qivId);
    changed = true;
  }
  // Both ends are included, so a drawn group is 1 to 10 and 0 stays free to mean not drawn yet.
  std::uniform_int_distribution<int32_t> oneToTen(1, 10);
  const std::pair<int32_t*, const char*> groups[] = {{&Data.qivGroup, "qiv_group_number"},
                                                     {&Data.qivGroupSub, "qiv_group_sub_number"},
                                                     {&Data.qivGroupSubSub, "qiv_group_sub_sub_number"},
                                                     {&Data.qivGroupSub3, "qiv_group_sub3_number"},
                                                     {&Data.qivGroupSub4, "qiv_group_sub4_number"}};
  for (const auto& [group, key] : groups) {
    // Tested per group, so a record that lacks just one number gets that one drawn and keeps the
    // others.
    if (*group != 0) continue;
    *group = oneToTen(IdGenerator());
    QIVSave::SaveInt(key, *group);
    changed = true;
  }
  // The hook stands left of the || so that it runs even when changed is already true; swapped,
  // short-circuiting would skip it.
  if (QIVUniquesBridge* hooks = QIVUniquesBridge::Shared()) changed = hooks->SetQIVTestTag() || changed;
  if (changed) SaveData();
  // Published even when nothing changed, since the services are given these values from here and
  // not from the record.
  SetQivIdAndGroupsProperties();
}

void QIVAnalytics::SetQivIdAndGroupsProperties() {
  const std::string mediator = _sources.mediator ? _sources.mediator() : std::string();
  const std::string id = Data.qivId.value_or("");
  const std::string tag = Data.qivTestTag.value_or("");
  if (Services::AttributionService* af = SdkServices::Attribution()) {
    af->SetCustomerUserId(GroupsText(Data.qivGroup) + "|" + id + "|" + GroupsText(Data.qivGroupSub) + "|" +
                          GroupsText(Data.qivGroupSubSub) + "|" + QIV_SDK_VERSION + "||" + mediator + "|" + tag);
  }
  if (!_collection) return;
  Services::AnalyticsService* a = SdkServices::Analytics();
  if (!a || !a->IsReady()) return;
  const std::string afId = SdkServices::Attribution() ? SdkServices::Attribution()->DeviceId() : std::string();
  const std::vector<std::pair<const char*, std::string>> props = {
      {"AF_ID", afId},
      {"QIV_ID", id},
      {"QIV_SDK_VERSION", QIV_SDK_VERSION},
      {"QIV_GROUP", GroupsText(Data.qivGroup)},
      {"QIV_GROUP_SUB", GroupsText(Data.qivGroupSub)},
      {"QIV_GROUP_SUB_SUB", GroupsText(Data.qivGroupSubSub)},
      {"QIV_GROUP_SUB3", GroupsText(Data.qivGroupSub3)},
      {"QIV_GROUP_SUB4", GroupsText(Data.qivGroupSub4)},
      {"MEDIATOR", mediator},
      {"QIV_TEST_TAG", tag},
      {"INSTALL_VC", GroupsText(Data.firstInstallBuildOrVC)}};
  Services::CrashReporter* crash = SdkServices::Crash();
  // The analytics user id follows QIV_ID; the crash reporter gets the same keys and id, in order
  // (it takes the whole tag; the analytics service has it in pieces it accepts).
  for (size_t i = 0; i < props.size(); ++i) {
    if (std::string_view(props[i].first) == "QIV_TEST_TAG") {
      const auto parts = TestTagUserProperties(props[i].second);
      for (const auto& [name, value] : parts) a->SetUserProperty(name, value);
      // A shorter tag than the last one empties the pieces it no longer has, so none stays stale.
      for (size_t k = parts.size(); k < _testTagParts; ++k) {
        a->SetUserProperty("QIV_TEST_TAG_" + std::to_string(k + 1), "");
      }
      _testTagParts = parts.size();
    } else {
      a->SetUserProperty(props[i].first, props[i].second);
    }
    if (i == 1) a->SetUserId(id);
  }
  if (crash) {
    for (size_t i = 0; i < props.size(); ++i) {
      crash->SetCustomKey(props[i].first, props[i].second);
      if (i == 1) crash->SetUserId(id);
    }
  }
}

void QIVAnalytics::PrimeAnalyticsWithKeyEvents() {
  static const char* const NAMES[] = {
      "cDailyWin", "cDailyWinUTC", "cGameWonTodayAndYest", "cGameWonTodayAndYestUTC", "cGameWon", "cGameWon1",
      "cGameWon1Within1Minute", "cGameWon1Within5Minute", "cGameWon1Within10Minute", "cGameWon1Within1Hour",
      "cGameWon1Within24Hour", "cGameWon1Within168Hour", "cGameWon3", "cGameWon3Within1Hour", "cGameWon3Within24Hour",
      "cGameWon3Within168Hour", "cGameWon5", "cGameWon5Within1Hour", "cGameWon5Within24Hour", "cGameWon5Within168Hour",
      "cGameWon10", "cGameWon10Within1Hour", "cGameWon10Within24Hour", "cGameWon10Within168Hour", "cGameWon25",
      "cGameWon50", "cGameWon50Within24Hour", "cGameWon50Within168Hour", "cGameWon100", "cGameWon100Within168Hour",
      "cGameWon500", "cGameWon500Within168Hour", "cGameWon24to48", "cGameWon168to192", "cGameStarted",
      "cGameStarted1", "cGameStarted1Within1Minute", "cGameStarted1Within5Minute", "cGameStarted1Within10Minute",
      "cGameStarted1Within1Hour", "cGameStarted1Within24Hour", "cGameStarted1Within168Hour", "cGameStarted5",
      "cGameStarted5Within1Hour", "cGameStarted5Within24Hour", "cGameStarted5Within168Hour", "cGameStarted10",
      "cGameStarted10Within1Hour", "cGameStarted10Within24Hour", "cGameStarted10Within168Hour", "cGameStarted25",
      "cGameStarted50", "cGameStarted100", "cGameStarted500", "cGameStarted1000", "cGameStarted24to48",
      "cGameStarted168to192", "cTermsAndPrivacyShown", "cTermsAndPrivacyAccepted", "cColdLaunch", "cFirstOpen",
      "cDailyOpen", "cDailyOpenTodayAndYest", "cDailyOpenUTC", "cDailyOpenTodayAndYestUTC", "cOpenWithin24",
      "cOpenAfter24", "cOpenBetween24And48", "cOpenBetween24And168", "cOpenBetween72and96", "cOpenBetween144And168",
      "cOpenAfter168", "cOpen2ndAfter168", "cUsageInterval10m", "cUsage0Seconds", "cUsage10Seconds",
      "cUsage20Seconds", "cUsage30Seconds", "cUsage60Seconds", "cUsage120Seconds", "cUsage300Seconds",
      "cUsage600Seconds", "cUsage1800Seconds", "cUsage3600Seconds", "cUsage36000Seconds", "cUsageInterval10m24to48",
      "cUsageInterval10m72to96", "cUsageInterval10m168to192", "cReturned24", "cReturned48", "cReturned72",
      "cReturned168", "cReturned336", "cReturned720", "cSessionStart", "cUsageInterval10m", "cInitNonAdSDKsForApp",
      "cInitAdSDKsForApp", "cRevenue0001c", "cRevenue0005c", "cRevenue0010c", "cRevenue0050c", "cRevenue0100c",
      "cRevenue0200c", "cRevenue0500c", "cRevenue1000c", "cRevenue2000c"};
  // The count includes cUsageInterval10m twice, so that event is sent twice. Adding or removing a
  // name means changing this number too.
  static_assert(sizeof NAMES / sizeof NAMES[0] == 107);
  // Goes straight to SendEvent, so no once-only markers are written and the real first occurrence
  // of an event can still be sent.
  for (const char* name : NAMES) SendEvent(name);
}

int QIVAnalytics::SentCount(const std::string& name) const {
  // Looked up with find so that asking about an unknown name adds no entry; it reports 0.
  auto it = _sent.find(name);
  return it == _sent.end() ? 0 : it->second;
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVAnalytics", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVAnalytics::Reset};
}  // namespace
