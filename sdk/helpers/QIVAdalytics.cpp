#include "sdk/helpers/QIVAdalytics.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/saving/RecordJson.h"

namespace QIV::Helpers {
namespace {
constexpr const char* TAG = "QIVAdalytics";

std::unique_ptr<QIVAdalytics>& Instance() {
  static std::unique_ptr<QIVAdalytics> instance;
  return instance;
}
bool g_isInitialized = false;

std::function<int32_t()>& SampleDraw() {
  static std::function<int32_t()> draw;
  return draw;
}

// Sampling must differ between installs, so it comes from the OS's entropy, never from the
// game's seeded Random.
int32_t DrawPercent() {
  // A draw set through UseSampleDraw wins, so the OS generator is not even seeded while one is in
  // place.
  if (SampleDraw()) return SampleDraw()();
  static std::mt19937 gen(std::random_device{}());
  return std::uniform_int_distribution<int32_t>(1, 100)(gen);
}

constexpr const char* GENERAL_EVENTS[] = {"req", "load", "fail", "imp", "click", "rew"};
constexpr const char* AD_TYPES[] = {"full", "banner", "native", "rewarded"};

// Compares contents exactly and with case, so "imp" is found in GENERAL_EVENTS and "Imp" is not. N
// comes from the array itself, so a list can grow without a count to keep in step.
template <size_t N>
bool OneOf(const std::string& s, const char* const (&list)[N]) {
  for (const char* item : list) {
    if (s == item) return true;
  }
  return false;
}

// Stops at INT32_MAX: the counts are saved and grow for the life of the install, and overflowing a
// signed integer is undefined behaviour.
int32_t Bump(int32_t n) { return n < INT32_MAX ? n + 1 : n; }

struct Milestone {
  const char* threshold;
  const char* event;
};
constexpr Milestone MILESTONES[] = {{"0.01", "cLTILRD0001c"}, {"0.05", "cLTILRD0005c"}, {"0.10", "cLTILRD0010c"},
                                    {"0.50", "cLTILRD0050c"}, {"1", "cLTILRD0100c"},    {"2", "cLTILRD0200c"},
                                    {"5", "cLTILRD0500c"},    {"10", "cLTILRD1000c"},   {"20", "cLTILRD2000c"}};

// The decimal's range is about 1.7e20; past this a revenue would saturate silently.
constexpr double MAX_REVENUE = 1e20;

QIVUniquesBridge* Hooks() { return QIVUniquesBridge::Shared(); }
// The game's switch for the whole event family; without hooks it counts as off.
// Data.sendAllAdalytics2Events is the separate per-install sampling flag.
bool SendAdalytics2() { return Hooks() && Hooks()->SEND_ADALYTICS2(); }
bool SendAdStateAnalytics() { return Hooks() && Hooks()->SEND_AD_STATE_ANALYTICS(); }

// A time entry of a placement record: epoch ms, or -1 for never (also when it is missing).
int64_t MillisOf(const EventParams& state, std::string_view name) {
  // An entry may be held as a 64-bit or 32-bit integer or as a double. Any other type, or a double
  // that is not finite, reads as never.
  const EventValue* v = state.Find(name);
  if (!v) return -1;
  if (const auto* l = std::get_if<int64_t>(v)) return *l;
  if (const auto* i = std::get_if<int32_t>(v)) return *i;
  if (const auto* d = std::get_if<double>(v)) return std::isfinite(*d) ? static_cast<int64_t>(*d) : -1;
  return -1;
}

// (now - then) / 1000 seconds, exactly: one ms is 10^15 units of the decimal.
engine::Decimal SecondsSince(int64_t nowMs, int64_t thenMs) {
  // -1 ms means never and must stay -1 s; subtracting it would give an age of decades.
  if (thenMs == -1) return engine::Decimal::FromInt(-1);
  // now is widened before the subtraction, so neither that nor the multiplication is done in 64
  // bits. For example, 2500 ms becomes 2.5 * 10^18 units, which is 2.5 s.
  const engine::Decimal::Units ms = static_cast<engine::Decimal::Units>(nowMs) - thenMs;
  return engine::Decimal::FromRawUnits(ms * static_cast<engine::Decimal::Units>(1'000'000'000'000'000LL));
}
}  // namespace

// Assigning a fresh object puts every field back to its default member initializer, so a field
// added later is reset without a change here.
void QIVAdalytics::PersistentData::InitializeFields() { *this = PersistentData{}; }

QIVAdalytics& QIVAdalytics::Shared() {
  if (!Instance()) Instance() = std::make_unique<QIVAdalytics>();
  return *Instance();
}
QIVAdalytics* QIVAdalytics::IfCreated() { return Instance().get(); }
bool QIVAdalytics::IsInitialized() { return g_isInitialized; }
void QIVAdalytics::Reset() {
  Instance().reset();
  g_isInitialized = false;
  SampleDraw() = nullptr;
}
void QIVAdalytics::UseSampleDraw(std::function<int32_t()> draw) { SampleDraw() = std::move(draw); }

// Runs once per process; later calls return at once, so they cannot wipe the counts in Data.
void QIVAdalytics::Init() {
  if (g_isInitialized) return;
  Data.InitializeFields();
  // Two independent draws, so an install can be in one sample and not the other. A fixed draw is
  // called twice here, first for the Adalytics 2 flag.
  const int32_t r = DrawPercent(), r2 = DrawPercent();
  // With draws of 1..100, a share of 25 takes draws 1 to 25, 0 takes no install and 100 takes
  // every one. Without hooks the install is not sampled.
  Data.sendAllAdalytics2Events = Hooks() && r <= Hooks()->ADALYTICS2_SAMPLE_PCNT();
  Data.sendAdStateAnalytics = Hooks() && r2 <= Hooks()->AD_STATE_SAMPLE_PCNT();
  if (QIVDebug::SHOW_DEBUG_LOGS()) Data.sendAllAdalytics2Events = Data.sendAdStateAnalytics = true;
  // Comes after the defaults and draws: both sampling flags are among the record's Fields, so
  // values loaded from it replace the fresh draws. It must also precede RefreshStatsJson, which
  // reads the loaded counts.
  LoadData();
  g_isInitialized = true;
  RefreshStatsJson();
}

// Zeroes the session pair for each placement that already has counters; the lifetime pair beside
// it in the same map is left alone.
void QIVAdalytics::HandleStartOfSession() {
  for (auto& [id, counts] : Data.adPlacementStateData) {
    counts["cSeshAdShouldShow"] = 0;
    counts["cSeshAdDidShow"] = 0;
  }
}

void QIVAdalytics::ClearSessionGeneralData() { Data.adSessionGeneralData.clear(); }

void QIVAdalytics::HandleOnApplicationFocusFalse() {
  QIVDebug::LogC("HandleOnApplicationFocusFalse()");
  // The counting methods change Data only in memory; the record catches up with them here.
  SaveData();
}

void QIVAdalytics::LogGeneralAdDataEvent(const std::string& adEvent, const std::string& adType) {
  if (!OneOf(adEvent, GENERAL_EVENTS)) {
    engine::Log::Error(TAG, "ERROR EXCEPTION: Attempting to log an unknown event to ad analytics. Fix this!");
    return;
  }
  if (!OneOf(adType, AD_TYPES)) {
    engine::Log::Error(TAG, "ERROR EXCEPTION: Attempting to log an unknown ad type to ad analytics. Fix this!");
    return;
  }
  // operator[] starts a missing type or event at 0. Both names were checked above, so an unknown
  // one cannot create an entry that would then be saved.
  int32_t& session = Data.adSessionGeneralData[adType][adEvent];
  session = Bump(session);

  Counts& lifetime = Data.adLTGeneralData[adType];
  auto it = lifetime.find(adEvent);
  if (it != lifetime.end()) {
    it->second = Bump(it->second);
  } else {
    // A missing lifetime entry marks the first event of this kind for the ad type, so the
    // first-time events hang on this branch. Only "imp" and "click" send one; the other events are
    // just counted.
    lifetime[adEvent] = 1;
    QIVAnalytics& a = QIVAnalytics::Shared();
    if (adType == "full") {
      if (adEvent == "imp") {
        a.SendEventOnce("cAdInterstitialImpressionFirst");
        a.SendEventOncePerVC("cFOVAdInterstitialImp");
      } else if (adEvent == "click") {
        a.SendEventOnce("cAdInterstitialClickedFirst");
      }
    } else if (adType == "rewarded") {
      if (adEvent == "imp") {
        a.SendEventOnce("cAdRewardedImpressionFirst");
        a.SendEventOncePerVC("cFOVAdRewardedImp");
      } else if (adEvent == "click") {
        a.SendEventOnce("cAdRewardedClickedFirst");
      }
    } else if (adType == "banner") {
      if (adEvent == "imp") {
        a.SendEventOnce("cAdBannerImpressionFirst");
        a.SendEventOncePerVC("cFOVAdBannerImp");
      } else if (adEvent == "click") {
        a.SendEventOnce("cAdBannerClickedFirst");
      }
    } else if (adType == "native") {
      if (adEvent == "imp") a.SendEventOnce("cAdNativeImpressionFirst");
      if (adEvent == "click") a.SendEventOnce("cAdNativeClickedFirst");
    }
  }
  // Only these two texts are rebuilt as counts move; those of "rewarded" and "native" stay as
  // RefreshStatsJson built them. First-time events above go out before this rebuild.
  if (adType == "full" || adType == "banner") _ltStatsJson[adType] = nlohmann::json(lifetime).dump();
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC("logged general ad event " + adType + " " + adEvent +
                   ". adSessionGeneralData: " + nlohmann::json(Data.adSessionGeneralData).dump());
  }
}

void QIVAdalytics::Adalytics2Imp(const std::string& adId, engine::Decimal revenue, const std::string& precision,
                                 const std::string& currency, const Services::AdInfo* adInfo) {
  QIVAnalytics& a = QIVAnalytics::Shared();
  // Revenue is added before the SendAdalytics2 check, so milestones advance even with that switch
  // off. Zero or negative revenue adds nothing but is still reported in the event below.
  if (revenue > engine::Decimal()) {
    Data.cLTImpLevRev += revenue;
    static const auto thresholds = [] {
      std::vector<engine::Decimal> t;
      for (const Milestone& m : MILESTONES) t.push_back(*engine::Decimal::Parse(m.threshold));
      return t;
    }();
    // Every threshold reached so far is offered again on each paid impression, and SendEventOnce
    // is relied on to drop repeats. A first impression worth 0.06 reaches 0.01 and 0.05 together.
    for (size_t i = 0; i < std::size(MILESTONES); ++i) {
      if (Data.cLTImpLevRev >= thresholds[i]) a.SendEventOnce(MILESTONES[i].event);
    }
  }
  if (!SendAdalytics2()) return;
  EventParams p = a.QIVAnalyticsEventParams();
  if (QIVUniquesBridge* hooks = Hooks()) p.Merge(hooks->UniqueAdalytics2EventParams());
  p.Set("adUnitId", adId.empty() ? std::string(QIVAnalytics::QIV_NULL) : adId);
  p.Set("rev", revenue);
  if (adInfo) p.Set("cWaterfall", adInfo->waterfallName + "-" + adInfo->waterfallTestName);
  if (!precision.empty()) p.Set("precision", precision);
  if (!currency.empty()) p.Set("currency", currency);
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC("Adalytics 2.0 cAdalytics2Imp with ID: " + adId + " params: " + QIVAnalytics::ParamsJsonText(p));
  }
  a.SendFirebaseEvent("cAdalytics2Imp", p);
  a.SendAFEvent("cAdalytics2Imp", p);
}

void QIVAdalytics::Adalytics2NonImpEvent(const std::string& adEvent, const std::string& adId) {
  // Clicks go out from every install once the game's switch is on; the other events need the
  // sampling flag as well.
  if (!SendAdalytics2() || !(Data.sendAllAdalytics2Events || adEvent == "click")) return;
  static const std::pair<const char*, const char*> NAMES[] = {
      {"req", "cAdalytics2Req"},        {"load", "cAdalytics2Load"},       {"fail", "cAdalytics2Fail"},
      {"comp", "cAdalytics2Comp"},      {"click", "cAdalytics2Click"},     {"aps_req", "cAdalytics2APSReq"},
      {"aps_bid", "cAdalytics2APSBid"}, {"aps_no_bid", "cAdalytics2APSNoBid"}};
  const char* name = nullptr;
  for (const auto& [event, eventName] : NAMES) {
    if (adEvent == event) name = eventName;
  }
  // "imp" is not in the table and ends up here; impressions go through Adalytics2Imp, which also
  // carries the revenue.
  if (!name) {
    engine::Log::Error(TAG, "ERROR EXCEPTION: Attempting to log an unknown event to ad analytics 2.0. Fix this!");
    return;
  }
  QIVAnalytics& a = QIVAnalytics::Shared();
  EventParams p = a.QIVAnalyticsEventParams();
  if (QIVUniquesBridge* hooks = Hooks()) p.Merge(hooks->UniqueAdalytics2EventParams());
  p.Set("adUnitId", adId.empty() ? std::string(QIVAnalytics::QIV_NULL) : adId);
  a.SendFirebaseEvent(name, p);
  a.SendAFEvent(name, p);
}

EventParams QIVAdalytics::AdStateEventParams(const std::string& placementId) const {
  EventParams p = QIVAnalytics::Shared().QIVAnalyticsEventParams();
  if (QIVUniquesBridge* hooks = Hooks()) p.Merge(hooks->UniqueAdStateAnalyticsEventParams());
  // Removed after the merge, so these two are absent whether the common or the game's parameters
  // brought them.
  p.Remove("cAdsLTFullStats");
  p.Remove("cAdsLTBannerStats");
  // An empty record stands in when there are no records or none for this id, so the code below
  // needs no null checks and the times come out as -1.
  static const EventParams NONE;
  const EventParams* state = &NONE;
  if (_placementStates) {
    auto found = _placementStates->find(placementId);
    if (found != _placementStates->end()) state = &found->second;
  }
  // The 9 are the four counters, the four ages and the gate flag set below.
  p.Reserve(p.size() + state->size() + 9);
  for (const auto& entry : *state) {
    // Entries starting with "_" are internal and not sent as they are; four of their times go out
    // below as ages in seconds.
    if (!entry.first.starts_with('_')) p.Set(entry.first, entry.second);
  }
  int32_t seshShould = 0, ltShould = 0, seshDid = 0, ltDid = 0;
  auto counters = Data.adPlacementStateData.find(placementId);
  if (counters != Data.adPlacementStateData.end()) {
    // Looks up with find because this method is const and must not add counters; a missing one
    // reads as 0.
    auto get = [&counters](const char* name) {
      auto it = counters->second.find(name);
      return it == counters->second.end() ? 0 : it->second;
    };
    seshShould = get("cSeshAdShouldShow");
    ltShould = get("cLTAdShouldShow");
    seshDid = get("cSeshAdDidShow");
    ltDid = get("cLTAdDidShow");
  }
  p.Set("cSeshAdShouldShow", seshShould);
  p.Set("cLTAdShouldShow", ltShould);
  p.Set("cSeshAdDidShow", seshDid);
  p.Set("cLTAdDidShow", ltDid);
  // Read once, so the four ages are measured from the same moment.
  const int64_t now = QIVUtilities::NOW_MILLI();
  p.Set("cSecSinceLastPostImpFirstAttempt", SecondsSince(now, MillisOf(*state, "_lastPostImpFirstAttemptMillis")));
  p.Set("cSecSinceLastPostShouldShowFirstAttempt",
        SecondsSince(now, MillisOf(*state, "_lastPostShouldShowFirstAttemptMillis")));
  p.Set("cSecSinceLastReq", SecondsSince(now, MillisOf(*state, "_lastReqMillis")));
  p.Set("cSecSinceLastImpStart", SecondsSince(now, MillisOf(*state, "_lastImpStartMillis")));
  p.Set("cAdGateSatisfied", Hooks() ? Hooks()->AdGateSatisfied() : false);
  return p;
}

void QIVAdalytics::SendAdStateEvent(const std::string& eventName, const std::string& placementId) {
  // Both gates come before the counters, so an install outside the sample does not count shows at
  // all.
  if (!SendAdStateAnalytics() || !Data.sendAdStateAnalytics) return;
  if (eventName == "cAdShouldShow" || eventName == "cAdDidShow") {
    Counts& c = Data.adPlacementStateData[placementId];
    // Creates all four counters together at 0 and leaves existing ones as they are, so a
    // placement's saved entry is complete from its first event.
    for (const char* name : {"cSeshAdShouldShow", "cSeshAdDidShow", "cLTAdShouldShow", "cLTAdDidShow"}) c.try_emplace(name, 0);
    const bool should = eventName == "cAdShouldShow";
    int32_t& sesh = c[should ? "cSeshAdShouldShow" : "cSeshAdDidShow"];
    int32_t& lt = c[should ? "cLTAdShouldShow" : "cLTAdDidShow"];
    sesh = Bump(sesh);
    lt = Bump(lt);
  }
  // Built after the counters move, so an event includes itself: the first "cAdShouldShow" of a
  // placement carries cSeshAdShouldShow 1.
  const EventParams p = AdStateEventParams(placementId);
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC("sendAdStateEvent: " + eventName + " params: " + QIVAnalytics::ParamsJsonText(p));
  }
  QIVAnalytics::Shared().SendAFEvent(eventName, p);
}

void QIVAdalytics::SendAdStateFailEvent(const std::string& eventName, const std::string& amPlacementId,
                                        const std::string& errorMessage) {
  if (!SendAdStateAnalytics() || !Data.sendAdStateAnalytics) return;
  // This placeholder is sent when there are no records, none for this id, or its short name is
  // missing or not a string.
  std::string shortName = QIVAnalytics::QIV_NULL;
  if (_placementStates) {
    auto found = _placementStates->find(amPlacementId);
    if (found != _placementStates->end()) {
      if (const EventValue* v = found->second.Find("cShortName")) {
        if (const auto* s = std::get_if<std::string>(v)) shortName = *s;
      }
    }
  }
  // Starts from an empty set, so a failure event carries just the error and the short name,
  // without the common parameters.
  EventParams p;
  p.Set("cError", errorMessage);
  p.Set("cShortName", shortName);
  if (QIVDebug::SHOW_DEBUG_LOGS()) {
    QIVDebug::LogC("sendAdStateFailEvent: " + eventName + " params: " + QIVAnalytics::ParamsJsonText(p));
  }
  QIVAnalytics::Shared().SendAFEvent(eventName, p);
}

std::optional<std::string> QIVAdalytics::LifetimeStatsJson(const std::string& adType) const {
  // Until Init has finished loading there are no counts to report; afterwards a type without any
  // gives the JSON text "null", not nullopt.
  if (!g_isInitialized) return std::nullopt;
  auto it = _ltStatsJson.find(adType);
  return it == _ltStatsJson.end() ? std::string("null") : it->second;
}

void QIVAdalytics::RefreshStatsJson() {
  _ltStatsJson.clear();
  for (const auto& [type, counts] : Data.adLTGeneralData) _ltStatsJson[type] = nlohmann::json(counts).dump();
}

engine::Decimal QIVAdalytics::RevenueToDecimal(double revenue) {
  // The finite check is needed for NaN, which compares false with everything and would pass the
  // magnitude test. fabs makes the bound hold for negative values too, and exactly 1e20 is
  // refused.
  if (!std::isfinite(revenue) || std::fabs(revenue) >= MAX_REVENUE) {
    throw RevenueError("Value was either too large or too small for a Decimal.");
  }
  return engine::Decimal::FromDouble(revenue);
}

// Not tied to the Adalytics 2 switch or the sample, so a revenue that could not be counted is
// reported from every install. The ad's details go to the log only, and the event carries the
// message.
void QIVAdalytics::SendILRDExceptionEvent(const Services::AdInfo& adInfo, const std::string& message) {
  engine::Log::Error(TAG, "ALOnRevenuePaid Exception with adInfo: " + adInfo.ToString());
  QIVAnalytics& a = QIVAnalytics::Shared();
  EventParams p = a.QIVAnalyticsEventParams();
  if (QIVUniquesBridge* hooks = Hooks()) p.Merge(hooks->UniqueAdalytics2EventParams());
  p.Set("cDetails", QIVUtilities::LimitTo100Chars(message));
  a.SendFirebaseEvent("cALILRDException", p);
  a.SendAFEvent("cALILRDException", p);
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVAdalytics", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVAdalytics::Reset};
}  // namespace
