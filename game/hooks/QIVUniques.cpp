#include "game/hooks/QIVUniques.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/Saturating.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "game/catalogue/TileLookup.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVAdFillHelper.h"
#include "sdk/ads/AdServices.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/helpers/QIVRemoteConfig.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/helpers/Specials.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace game {
namespace {
using QIV::Helpers::EventParams;
using QIV::Helpers::QIVAnalytics;
using QIV::Helpers::QIVDebug;
using QIV::Helpers::QIVUtilities;
using QIV::Helpers::Specials;
constexpr const char* TAG = "QIVUniques";

// Callers pass the entry with its leading comma, so a match can only start at the beginning of an
// entry. Leaving off the digits and closing comma, as in ",ag", finds the entry whatever its
// value.
bool Holds(const std::string& tag, const char* framed) { return tag.find(framed) != std::string::npos; }

// Gives the local calendar date as zero-padded year-month-day text, so comparing two results as
// strings compares them in time.
std::string LocalDate(int64_t ms, int dayOffset) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  if (dayOffset) {
    // Moves by calendar day rather than by 24 hours, since a local day can last 23 or 25 hours
    // when the clocks change. Noon keeps the result clear of such a change, -1 lets mktime work
    // out daylight saving, and mktime also carries a day of 0 back into the previous month.
    tm.tm_mday += dayOffset;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    t = std::mktime(&tm);
    localtime_r(&t, &tm);
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

void SetUserProperty(const std::string& name, const std::string& value) {
  if (!QIVAnalytics::Shared().CollectionEnabled()) return;
  if (auto* a = QIV::Services::SdkServices::Analytics()) a->SetUserProperty(name, value);
}

// Counts a game in the version it was played in: the first game of a new version starts the count
// over (and is itself not counted).
void CountInVersion(std::optional<std::string>& version, int32_t& versionCode, int32_t& countVersion,
                    int32_t& countCode) {
  const std::string now = QIVUtilities::GetAppVersion();
  if (version && *version == now) {
    engine::Saturating::Increment(countVersion);
    engine::Saturating::Increment(countCode);
  } else {
    countVersion = countCode = 0;
    version = now;
    versionCode = QIVUtilities::GetAppBuildOrVC();
  }
}
}  // namespace

// Starts the stored versions at the running one, so on these defaults the first game matches in
// CountInVersion and is counted as 1. After an update the first game sets the count to 0 and the
// second makes it 1.
void QIVUniques::PersistentData::InitializeFields() {
  cLTGamesWon = cLTGamesLost = cLTGamesStarted = cLTGamesQuit = 0;
  latestStartVersion = latestWinVersion = QIVUtilities::GetAppVersion();
  latestStartBuildOrVC = latestWinBuildOrVC = QIVUtilities::GetAppBuildOrVC();
  cGamesWonCurrentVersion = cGamesWonCurrentBuildOrVC = cGamesStartedCurrentVersion = cGamesStartedCurrentBuildOrVC = 0;
  cSeshGamesWon = cSeshGamesLost = cSeshGamesStarted = cSeshGamesQuit = 0;
  cDaysActiveWins = cDaysActiveWinsUTC = 0;
}

void QIVUniques::Reset() {
  _isInitialized = false;
}

// Null when the bridge holds no instance or one of another type, so callers must check the result.
QIVUniques* QIVUniques::Shared() { return dynamic_cast<QIVUniques*>(QIVUniquesBridge::Shared()); }

// Only the instance the bridge holds may clear it; destroying a duplicate leaves the registered
// one in place.
void QIVUniques::OnDestroy() {
  if (QIVUniquesBridge::Shared() != this) return;
  QIVUniquesBridge::Reset();
  _isInitialized = false;
}

std::string QIVUniques::APPLOVIN_INTERSTITIAL_ONRESUME() const { return Specials::Get("APPLOVIN_INTERSTITIAL_ONRESUME"); }
std::string QIVUniques::APPLOVIN_BANNER_ID() const { return Specials::Get("APPLOVIN_BANNER"); }

std::vector<std::string> QIVUniques::allALInterstitialAdIds() const {
  return {Specials::Get("APPLOVIN_INTERSTITIAL_ONRESUME"), Specials::Get("APPLOVIN_INTERSTITIAL_NEWGAME"),
          Specials::Get("APPLOVIN_INTERSTITIAL_GAMEWON")};
}

std::vector<std::string> QIVUniques::allALRewardedAdIds() const {
  return {Specials::Get("APPLOVIN_REWARDED_CNTU"), Specials::Get("APPLOVIN_REWARDED_2XM"),
          Specials::Get("APPLOVIN_REWARDED_XTRA")};
}

// Pairs each mediation ad-unit id with its APS id. Only the banner, new-game and game-won
// placements have one; the on-resume interstitial and the rewarded ads are absent, so a lookup for
// them finds nothing.
std::map<std::string, std::string> QIVUniques::apsIdFromALId() const {
  return {{Specials::Get("APPLOVIN_BANNER"), Specials::Get("APS_APPLOVIN_BANNER")},
          {Specials::Get("APPLOVIN_INTERSTITIAL_NEWGAME"), Specials::Get("APS_APPLOVIN_VIDEO_NEWGAME")},
          {Specials::Get("APPLOVIN_INTERSTITIAL_GAMEWON"), Specials::Get("APS_APPLOVIN_VIDEO_GAMEWON")}};
}

std::map<std::string, std::string> QIVUniques::alIdFromAPSId() const {
  return QIVUtilities::InvertStringDictionary(apsIdFromALId());
}

// Builds one entry per placement, keyed by ad-unit id. Because the id is the key, a placement
// without an id or with one already used is logged and left out, and the earlier placement in KEYS
// keeps its entry.
std::map<std::string, std::map<std::string, std::string>> QIVUniques::CreateAdPlacementStatesSkeleton() const {
  static const std::pair<const char*, const char*> SHORT_NAMES[] = {
      {"APPLOVIN_INTERSTITIAL_ONRESUME", "OR"}, {"APPLOVIN_INTERSTITIAL_NEWGAME", "NG"},
      {"APPLOVIN_INTERSTITIAL_GAMEWON", "GW"},  {"APPLOVIN_BANNER", "Banner"},
      {"APPLOVIN_APPOPEN_ONRESUME", "AO"},      {"APPLOVIN_REWARDED_CNTU", "RC"},
      {"APPLOVIN_REWARDED_2XM", "R2"},          {"APPLOVIN_REWARDED_XTRA", "RX"}};
  static const char* const KEYS[] = {"APPLOVIN_INTERSTITIAL_ONRESUME", "APPLOVIN_INTERSTITIAL_NEWGAME",
                                     "APPLOVIN_INTERSTITIAL_GAMEWON",  "APPLOVIN_REWARDED_CNTU",
                                     "APPLOVIN_REWARDED_2XM",          "APPLOVIN_REWARDED_XTRA",
                                     "APPLOVIN_BANNER"};
  std::map<std::string, std::map<std::string, std::string>> out;
  for (const char* key : KEYS) {
    const std::string id = Specials::Get(key);
    if (id.empty()) {
      engine::Log::Error(TAG, std::string("placement ") + key + " has no ad-unit id; skipped");
      continue;
    }
    if (out.count(id)) {
      engine::Log::Error(TAG, std::string("placement ") + key + " repeats the ad-unit id of another placement; skipped");
      continue;
    }
    std::string shortName = "not_set";
    // The name is found by comparing ids, not keys, so the first row whose id matches supplies it.
    for (const auto& [special, name] : SHORT_NAMES) {
      if (Specials::Get(special) == id) {
        shortName = name;
        break;
      }
    }
    out[id] = {{"cMediatorPlacementId", id}, {"cShortName", shortName}};
  }
  return out;
}

void QIVUniques::MediatorInitAndStartupFinished() {
  QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
  if (!ads) return;
  using QIV::Helpers::AdExtras;
  _fullShown = ads->delFullShown.Subscribe([this](const std::string& id, const AdExtras&) { DelAdsFull(id, true); });
  _fullDismissed = ads->delFullDismissed.Subscribe([this](const std::string& id, const AdExtras&) { DelAdsFull(id, false); });
  // A failed show reports false just as a dismissal does, otherwise gameWonFullShowing could stay
  // true with no ad on screen.
  _fullFailedToShow =
      ads->delFullFailedToShow.Subscribe([this](const std::string& id, const AdExtras&) { DelAdsFull(id, false); });
  ads->RestartBanners(false);
}

// Ignores every ad unit but the game-won interstitial. The flag in Data is raised by each of the
// three events, while gameWonFullShowing follows the latest one.
void QIVUniques::DelAdsFull(const std::string& adUnitId, bool showing) {
  if (adUnitId != Specials::Get("APPLOVIN_INTERSTITIAL_GAMEWON")) return;
  Data.gameWonInterstitialJustShown = true;
  gameWonFullShowing = showing;
}

void QIVUniques::FinishInit() {
  QIVDebug::LogC("FinishInit()");
  // Defaults go in before the load, so that loaded values replace them; the other way round would
  // wipe the player's counters.
  Data.InitializeFields();
  LoadData();
  _isInitialized = true;
}

void QIVUniques::HandleStartOfSession() {
  // The session counters sit in the saved data with the lifetime ones, so they must be zeroed here
  // or they would carry on from the previous session.
  Data.cSeshGamesWon = Data.cSeshGamesLost = Data.cSeshGamesStarted = Data.cSeshGamesQuit = 0;
  SetUserProperty("HAS_WON_GAME", Data.cLTGamesWon > 0 ? "1" : "0");
  SaveData();
}

void QIVUniques::HandleOnApplicationFocusFalse() {
  QIVDebug::LogC("HandleOnApplicationFocusFalse()");
  // A mobile system may end an app in the background without further notice, so the state is
  // written as soon as focus goes.
  SaveData();
}

void QIVUniques::InitRemoteControl() { QIV::Helpers::QIVRemoteConfig::Shared().InitRemoteConfig(GetRemoteConfigDefaults()); }

void QIVUniques::RemoteControlFetchedAndActivated() {
  QIVDebug::LogC("RemoteControlFetchedAndActivated()");
  // SetQIVTestTag changes the tag in memory only; the analytics data is saved here, and only when
  // the tag differs.
  if (SetQIVTestTag()) QIVAnalytics::Shared().SaveData();
}

void QIVUniques::EnableDoNotSell() {
  if (auto* af = QIV::Services::SdkServices::Attribution()) af->SetSharingFilter({"all"});
  if (QIV::Helpers::QIVLegal::IsInitialized()) QIV::Helpers::QIVLegal::Shared().SetFirebaseAllowAdsPersonalization();
  if (auto* mediation = QIV::Services::AdServices::Mediation()) {
    mediation->SetDataProcessingOptions({"LDU"}, 0, 0);
    mediation->SetDoNotSell(true);
  }
}

void QIVUniques::DisableDoNotSell() {
  if (auto* af = QIV::Services::SdkServices::Attribution()) af->SetSharingFilter({""});
  if (QIV::Helpers::QIVLegal::IsInitialized()) QIV::Helpers::QIVLegal::Shared().SetFirebaseAllowAdsPersonalization();
  if (auto* mediation = QIV::Services::AdServices::Mediation()) {
    mediation->SetDataProcessingOptions({}, 0, 0);
    mediation->SetDoNotSell(false);
  }
}

EventParams QIVUniques::UniqueAnalyticsEventParams() {
  EventParams p = UniqueAdalytics2EventParams();
  // Replaces the collection size of 0 with an empty value while the tile lookup is not ready, so
  // an unknown size is not reported as an empty collection. UniqueAdalytics2EventParams keeps the
  // plain 0.
  if (!TileLookup::IsInitialized()) p.Set("cCollectionSize", std::monostate{});
  return p;
}

EventParams QIVUniques::UniqueAdalytics2EventParams() {
  EventParams p;
  // Thirteen is the number of Set calls below; change it when a parameter is added or removed.
  p.Reserve(13);
  p.Set("cDaysActiveWins", Data.cDaysActiveWins);
  p.Set("cLTGamesWon", Data.cLTGamesWon);
  p.Set("cLTGamesStarted", Data.cLTGamesStarted);
  p.Set("cSeshGamesWon", Data.cSeshGamesWon);
  p.Set("cSeshGamesStarted", Data.cSeshGamesStarted);
  p.Set("cGameTime", BoardInput::GameTime());
  p.Set("cCurrentMatches", BoardBuilder::TotalMatches());
  p.Set("cHandCount", BoardInput::HandSize());
  p.Set("cCurrentLevel", LevelProgressionManager::CurrentLevel());
  p.Set("cCollectionSize", TileLookup::IsInitialized() ? TileLookup::CollectionSize() : int32_t{0});
  p.Set("cTileVariance", BoardBuilder::CurrentTileVariance());
  p.Set("cLTRewardedAds", LevelProgressionManager::LTRewardedAds());
  // The settings write the chosen palette at every change and at start, so the stored index is it
  // (read here rather than from the settings, which sit above the hooks' own readers).
  p.Set("cColorPalette", std::clamp(QIV::Saving::QIVSave::LoadInt("KM-Palette", 0), 0, 3));
  return p;
}

EventParams QIVUniques::UniqueAdStateAnalyticsEventParams() {
  EventParams p;
  p.Set("cDaysActiveWins", Data.cDaysActiveWins);
  p.Set("cLTGamesWon", Data.cLTGamesWon);
  p.Set("cLTGamesStarted", Data.cLTGamesStarted);
  return p;
}

// Builds a list of entries that share their commas, which is why an empty tag starts as "," and
// each addition ends with one. A stored tag must end with a comma too, or the next entry would not
// be framed. With no tag and the numbers 9, 7, 6 and 1 the result is
// ",ag01,tu00,gf01,cc12,ps02,rs24,ad00,cp01,".
std::string QIVUniques::BuildTestTag(const std::optional<std::string>& current, int32_t group, int32_t groupSubSub,
                                     int32_t groupSub3, int32_t groupSub4) {
  // Taken from the tag as it came in, before T grows. A player who already has a tag keeps its
  // entries: only a missing "ad" is added and "cc00" rewritten, so groups do not shift between
  // runs.
  const bool E = !current || current->empty();
  std::string T = E ? "," : *current;
  if (E && !Holds(T, ",ag")) T += group > 8 ? "ag01," : "ag00,";
  if (E && !Holds(T, ",tu")) T += "tu00,";
  if (E && !Holds(T, ",gf")) T += "gf01,";
  if (Holds(T, ",cc")) {
    // Old and new text are both six characters long, so positions stay valid while the loop moves
    // on.
    for (size_t at = T.find(",cc00,"); at != std::string::npos; at = T.find(",cc00,", at + 1)) T.replace(at, 6, ",cc11,");
  } else if (E) {
    // Numbers outside 1 to 10 get no "cc" entry, and a later run adds none because the tag is no
    // longer empty.
    if (groupSubSub >= 1 && groupSubSub <= 6) T += "cc11,";
    else if (groupSubSub == 7 || groupSubSub == 8) T += "cc12,";
    else if (groupSubSub == 9 || groupSubSub == 10) T += "cc19,";
  }
  if (E && !Holds(T, ",ps")) T += Holds(T, ",gf02,") ? "ps01," : "ps02,";
  if (E && !Holds(T, ",rs")) T += Holds(T, ",gf02,") ? "rs00," : groupSub3 > 5 ? "rs24," : "rs23,";
  if (!Holds(T, ",ad")) T += groupSub4 > 8 ? "ad01," : "ad00,";
  if (E && !Holds(T, ",cp")) T += "cp01,";
  return T;
}

bool QIVUniques::SetQIVTestTag() {
  QIVAnalytics::PersistentData& d = QIVAnalytics::Shared().Data;
  const std::string tag = BuildTestTag(d.qivTestTag, d.qivGroup, d.qivGroupSubSub, d.qivGroupSub3, d.qivGroupSub4);
  // Only a real change counts, so an unchanged tag costs no save.
  const bool changed = !d.qivTestTag || *d.qivTestTag != tag;
  d.qivTestTag = tag;
  QIVDebug::LogC(std::string("SetQIVTestTag qivTestTagUpdated: ") + (changed ? "True" : "False"));
  QIVDebug::LogC("SetQIVTestTag QIVAnalytics.Shared.Data.qivTestTag: " + tag);
  return changed;
}

bool QIVUniques::AdGateSatisfied() {
  std::string source = QIV::Saving::QIVSave::LoadString("AF_Attr-mediaSource", "qiv-null");
  // Upper-casing makes the search below ignore case. The lambda takes unsigned char because
  // toupper is undefined for negative char values.
  std::transform(source.begin(), source.end(), source.begin(), [](unsigned char c) { return std::toupper(c); });
  // Checked before the debug mode, so for these sources the gate is open even under ForceOff and
  // with no wins.
  if (source.find("ADACTION") != std::string::npos || source.find("TAPJOY") != std::string::npos) return true;
  switch (QIVDebug::ADS_MODE()) {
    case QIVDebug::AdsMode::ForceOff: return false;
    case QIVDebug::AdsMode::ForceOn: return true;
    default: break;
  }
  const QIVAnalytics& a = QIVAnalytics::Shared();
  // Gives 3 wins by default, 6 with tu01, 12 with ag01 and 15 with both. The closing comma in the
  // search text makes it match the whole entry.
  const int32_t gate = 3 + (a.TestTagContains(",ag01,") ? 9 : 0) + (a.TestTagContains(",tu01,") ? 3 : 0);
  return Data.cLTGamesWon >= gate;
}

std::vector<std::string> QIVUniques::GetUniqueKeywords() {
  std::vector<std::string> out;
  // Adds the exact count and then a YES or NO for each bound. The comparison is strict: a count of
  // 3 gives YES for 0 and 1 but NO for 3.
  auto add = [&](const char* name, int32_t count, std::initializer_list<int> bounds) {
    out.push_back(std::string(name) + ":" + std::to_string(count));
    for (int k : bounds) {
      out.push_back(std::string(name) + "GreaterThan" + std::to_string(k) + ":" + (count > k ? "YES" : "NO"));
    }
  };
  add("cDaysActiveWins", Data.cDaysActiveWins, {0, 1, 3, 7, 30, 90, 365});
  add("cLTGamesStarted", Data.cLTGamesStarted, {0, 1, 3, 5, 10, 50, 100});
  add("cLTGamesWon", Data.cLTGamesWon, {0, 1, 3, 5, 10, 50, 100});
  add("cGamesStartedCurrentVersion", Data.cGamesStartedCurrentVersion, {0, 1, 3, 5, 10, 50, 100});
  add("cGamesWonCurrentVersion", Data.cGamesWonCurrentVersion, {0, 1, 3, 5, 10, 50, 100});
  return out;
}

void QIVUniques::Milestone(const std::string& stem, int32_t n) {
  struct Window {
    const char* name;
    int64_t bound;
  };
  static const Window WINDOWS[] = {{"Within1Minute", 60},   {"Within5Minute", 300},   {"Within10Minute", 600},
                                   {"Within1Hour", 3600},   {"Within24Hour", 86400},  {"Within168Hour", 604800}};
  // Which windows (by index into WINDOWS) a milestone has.
  std::vector<int> windows;
  bool milestone = false;
  const bool started = stem == "cGameStarted";
  if (n == 1) {
    milestone = true;
    windows = {0, 1, 2, 3, 4, 5};
  } else if (started) {
    if (n == 5 || n == 10) {
      milestone = true;
      windows = {3, 4, 5};
    } else {
      static const std::set<int32_t> PLAIN = {25, 50, 100, 500, 1000, 2000, 5000, 10000, 20000, 50000};
      milestone = PLAIN.count(n) > 0;
    }
  } else {
    static const std::set<int32_t> PLAIN = {15,  20,  25,  30,  35,   40,   45,   55,    60,    65,   70,   75,  80, 90,
                                            125, 150, 175, 200, 250, 300, 400, 1000, 2000, 5000, 10000, 20000, 50000};
    if (n == 3 || n == 5 || n == 10) {
      milestone = true;
      windows = {3, 4, 5};
    } else if (n == 50) {
      milestone = true;
      windows = {4, 5};
    } else if (n == 100 || n == 500) {
      milestone = true;
      windows = {5};
    } else {
      milestone = PLAIN.count(n) > 0;
    }
  }
  if (!milestone) return;
  QIVAnalytics& a = QIVAnalytics::Shared();
  const std::string base = stem + std::to_string(n);
  a.SendEventOnce(base);
  const int64_t ageMs = engine::Saturating::Sub(QIVUtilities::NOW_MILLI(), a.Data.installTimestamp);
  if (ageMs < 0) return;  // a clock set back before the install: no window holds
  const int64_t s = ageMs / 1000;
  for (int w : windows) {
    if (s <= WINDOWS[w].bound) a.SendEventOnce(base + WINDOWS[w].name);
  }
}

void QIVUniques::GameStarted() {
  QIVDebug::LogC("GameStarted()");
  engine::Saturating::Increment(Data.cLTGamesStarted);
  engine::Saturating::Increment(Data.cSeshGamesStarted);
  if (AdGateSatisfied()) QIV::Helpers::QIVAdFillHelper::OnGameStartWhileAdGateSatisfied();
  CountInVersion(Data.latestStartVersion, Data.latestStartBuildOrVC, Data.cGamesStartedCurrentVersion,
                 Data.cGamesStartedCurrentBuildOrVC);
  SaveData();
  QIVAnalytics& a = QIVAnalytics::Shared();
  a.SendEvent("cGameStarted");
  Milestone("cGameStarted", Data.cLTGamesStarted);
  const int32_t v = Data.cGamesStartedCurrentVersion;
  const bool withinHour = a.cCurrentVersionActiveSeconds() < engine::Decimal::FromInt(3600);
  if (v == 1) {
    a.SendEventOncePerVC("cFOVGameStarted1");
    if (withinHour) a.SendEventOncePerVC("cFOVGameStarted1Within1Hour");
  }
  if (v == 5 && withinHour) a.SendEventOncePerVC("cFOVGameStarted5Within1Hour");
  if (QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared()) ads->RestartBanners(false);
}

void QIVUniques::GameOver() {
  QIVDebug::LogC("GameOver()");
  QIVAnalytics& a = QIVAnalytics::Shared();
  a.SendEvent("cGameOver");
  a.SendEventOnce("cGameOverFst");
  engine::Saturating::Increment(Data.cLTGamesWon);
  engine::Saturating::Increment(Data.cSeshGamesWon);
  CountInVersion(Data.latestWinVersion, Data.latestWinBuildOrVC, Data.cGamesWonCurrentVersion,
                 Data.cGamesWonCurrentBuildOrVC);
  SetUserProperty("HAS_WON_GAME", "1");
  const int64_t now = QIVUtilities::NOW_MILLI();
  if (Data.latestWinTimestamp != 0) {
    const std::string last = LocalDate(Data.latestWinTimestamp, 0);
    // A later date only: a clock set back never counts a day again.
    if (LocalDate(now, 0) > last) {
      engine::Saturating::Increment(Data.cDaysActiveWins);
      a.SendEvent("cDailyWin");
      if (last == LocalDate(now, -1)) a.SendEvent("cGameWonTodayAndYest");
    }
    const std::string lastUtc = QIVUtilities::UtcDateText(Data.latestWinTimestamp);
    if (QIVUtilities::UtcDateText(now) > lastUtc) {
      engine::Saturating::Increment(Data.cDaysActiveWinsUTC);
      a.SendEvent("cDailyWinUTC");
      if (lastUtc == QIVUtilities::UtcDateText(now - 86'400'000)) a.SendEvent("cGameWonTodayAndYestUTC");
    }
  } else {
    engine::Saturating::Increment(Data.cDaysActiveWins);
    engine::Saturating::Increment(Data.cDaysActiveWinsUTC);
    a.SendEvent("cDailyWin");
    a.SendEvent("cDailyWinUTC");
  }
  Data.latestWinTimestamp = now;
  // Saved at once: the lifetime wins open the ad gate and must survive a crash right after.
  SaveData();
  a.SendEvent("cGameWon");
  Milestone("cGameWon", Data.cLTGamesWon);
  const int32_t v = Data.cGamesWonCurrentVersion;
  const bool withinHour = a.cCurrentVersionActiveSeconds() < engine::Decimal::FromInt(3600);
  if (v == 1) {
    a.SendEventOncePerVC("cFOVGameWon1");
    if (withinHour) a.SendEventOncePerVC("cFOVGameWon1Within1Hour");
  }
  if (v == 5 && withinHour) a.SendEventOncePerVC("cFOVGameWon5Within1Hour");
}

// Called without an indent, dump gives a single line, with members in the order the conversion
// adds them.
std::string QIVUniques::GetPersistentDataJson() const { return nlohmann::ordered_json(Data).dump(); }

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVUniques", engine::ResetStage::Game,
                                                           &game::QIVUniques::Reset};
}  // namespace
