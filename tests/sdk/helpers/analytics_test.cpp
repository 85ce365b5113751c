#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Device.h"
#include "engine/Log.h"
#include "sdk/helpers/QIVUtilities.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::EventParams;
using QIV::Helpers::QIVAnalytics;
using QIV::Helpers::QIVUtilities;
using QIV::Services::AnalyticsParam;
using QIV::Services::RecordValue;
using QIV::Services::ServiceName;
using QIV::Services::ServiceRecord;

namespace {

class Analytics : public tilestack::testing::SdkFixture {
 protected:
  void TearDown() override {
    // The environment belongs to the whole process, so a version code left set would reach the
    // tests that run later.
    unsetenv("TILESTACK_VERSION_CODE");
    SdkFixture::TearDown();
  }
  int Events(ServiceName s, const std::string& name) { return sink->Count(s, "event", name); }
  // Prefixes values that aren't text with their kind, so that the text "1" and the integer 1,
  // shown as "int:1", can't pass for each other.
  static std::string Text(const RecordValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int64_t>(&v)) return "int:" + std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "bool:true" : "bool:false";
    if (auto* d = std::get_if<double>(&v)) return "double:" + std::to_string(*d);
    return "null";
  }
};

// Game hooks that add parameters, one of them named like a common one.
class Hooks : public QIV::Helpers::QIVUniquesBridge {
 public:
  EventParams UniqueAnalyticsEventParams() override {
    EventParams p;
    p.Set("cLTSeshCount", int32_t{99});
    p.Set("cGameTime", int32_t{42});
    return p;
  }
  // Returns true only when it has changed the tag. MakeAndSetIdsAndGroups saves the record on that
  // answer, so returning true every time would cause needless writes.
  bool SetQIVTestTag() override {
    auto& tag = QIVAnalytics::Shared().Data.qivTestTag;
    if (tag) return false;
    tag = ",ag01,";
    return true;
  }
};

}  // namespace

TEST_F(Analytics, OnceMarkersHoldAcrossRestartsAndPerVersionOnesReopenOnANewVersion) {
  // Set before Restart, so the new instance starts under this version code.
  setenv("TILESTACK_VERSION_CODE", "100", 1);
  QIVAnalytics* a = &Restart();
  a->SendEventOnce("cTappedFst");
  a->SendEventOnce("cTappedFst");
  a->SendEventOncePerVC("cFOVUsage0Seconds");
  a->SendEventOncePerVC("cFOVUsage0Seconds");
  // Same version code, new instance: both markers now have to come from the store, and neither
  // event may go out again.
  a = &Restart();
  a->SendEventOnce("cTappedFst");
  a->SendEventOncePerVC("cFOVUsage0Seconds");
  EXPECT_EQ(Events(ServiceName::Analytics, "cTappedFst"), 1);
  EXPECT_EQ(Events(ServiceName::Analytics, "cFOVUsage0Seconds"), 1);
  setenv("TILESTACK_VERSION_CODE", "101", 1);
  a = &Restart();
  a->SendEventOnce("cTappedFst");
  a->SendEventOncePerVC("cFOVUsage0Seconds");
  a->SendEventOncePerVC("cFOVUsage0Seconds");
  EXPECT_EQ(Events(ServiceName::Analytics, "cTappedFst"), 1);
  // One send under version 100 and one under 101; the second call under 101 is held back again.
  EXPECT_EQ(Events(ServiceName::Analytics, "cFOVUsage0Seconds"), 2);
  // The marker keeps the version code of the last send rather than a yes or no, which is what lets
  // a new version reopen it.
  EXPECT_EQ(QIV::Saving::QIVSave::LoadInt("Analytics_cFOVUsage0Seconds_lastSentInVC", -1), 101);
}

TEST_F(Analytics, IdAndGroupsAreDrawnOnceAndKept) {
  QIVAnalytics* a = &Restart();
  a->MakeAndSetIdsAndGroups();
  // A copy, not a reference, because the instance it comes from is replaced by the Restart further
  // down.
  const QIVAnalytics::PersistentData first = a->Data;
  ASSERT_TRUE(first.qivId.has_value());
  EXPECT_EQ(first.qivId->size(), 36u);
  // In the 8-4-4-4-12 text form of a UUID, index 14 is the first digit of the third group, which
  // holds the version: 4 means random.
  EXPECT_EQ((*first.qivId)[14], '4');
  for (int32_t g : {first.qivGroup, first.qivGroupSub, first.qivGroupSubSub, first.qivGroupSub3, first.qivGroupSub4}) {
    EXPECT_GE(g, 1);
    EXPECT_LE(g, 10);
  }
  // The id and the groups are also stored under keys of their own, beside the record.
  EXPECT_EQ(QIV::Saving::QIVSave::LoadString("qiv_id"), *first.qivId);
  EXPECT_EQ(QIV::Saving::QIVSave::LoadInt("qiv_group_sub4_number"), first.qivGroupSub4);

  a = &Restart();
  // Taken after Restart, so that writes made while starting up don't count against the call below.
  const int writes = store->WriteCount();
  a->MakeAndSetIdsAndGroups();
  EXPECT_EQ(store->WriteCount(), writes) << "nothing changed, nothing saved";
  EXPECT_EQ(a->Data.qivId, first.qivId);
  EXPECT_EQ(a->Data.qivGroupSubSub, first.qivGroupSubSub);

  // A changed test tag is the one thing that saves the record again.
  Hooks hooks;
  QIV::Helpers::QIVUniquesBridge::Init(&hooks);
  a->MakeAndSetIdsAndGroups();
  EXPECT_GT(store->WriteCount(), writes);
  // Read through another restart, which shows that the tag was saved and not merely set in memory.
  EXPECT_EQ(Restart().Data.qivTestTag, ",ag01,");
}

// One value of each kind goes through both converters. Analytics keeps numbers as numbers, turns a
// bool into 1 or 0 and takes a Decimal as text, "12.50" becoming "12.5". Attribution gets text
// throughout: "True" or "False" for a bool, and floating values with ten digits after the point,
// so 0.1f, which widens to 0.10000000149011612, becomes "0.1000000015".
TEST_F(Analytics, ParameterConversionsForBothServices) {
  struct Case {
    QIV::Helpers::EventValue value;
    AnalyticsParam::Kind fbKind;
    std::string fb;                  // text, or the number as text
    // No value means that null is passed on as null, which is different from an empty text.
    std::optional<std::string> af;
  };
  const Case cases[] = {
      {0.1f, AnalyticsParam::Kind::Floating, "0.10000000149011612", "0.1000000015"},
      {1.0 / 3.0, AnalyticsParam::Kind::Floating, "0.33333333333333331", "0.3333333333"},
      {true, AnalyticsParam::Kind::Integer, "1", "True"},
      {false, AnalyticsParam::Kind::Integer, "0", "False"},
      {int32_t{-7}, AnalyticsParam::Kind::Integer, "-7", "-7"},
      {int64_t{9'000'000'000}, AnalyticsParam::Kind::Integer, "9000000000", "9000000000"},
      {*engine::Decimal::Parse("12.50"), AnalyticsParam::Kind::Text, "12.5", "12.5"},
      {std::string("text"), AnalyticsParam::Kind::Text, "text", "text"},
      {std::monostate{}, AnalyticsParam::Kind::NullText, "", std::nullopt},
  };
  for (const Case& c : cases) {
    EventParams p;
    p.Set("v", c.value);
    const AnalyticsParam fb = QIVAnalytics::DictToFbParamDict(p).at(0);
    EXPECT_EQ(fb.kind, c.fbKind) << c.fb;
    std::string fbText = fb.text;
    if (fb.kind == AnalyticsParam::Kind::Integer) fbText = std::to_string(fb.integer);
    if (fb.kind == AnalyticsParam::Kind::Floating) {
      char buf[40];
      // Seventeen significant digits tell any two doubles apart, so a value rounded on the way
      // would be noticed.
      std::snprintf(buf, sizeof buf, "%.17g", fb.floating);
      fbText = buf;
    }
    EXPECT_EQ(fbText, c.fb);
    EXPECT_EQ(QIVAnalytics::DictToAFParamDict(p).at(0).second, c.af) << c.fb;
  }
}

// Each input is chosen so that its result can be worked out by hand. The current session is the
// bank plus the time since active, 10.5 + 0.75 = 11.25; the lifetime adds the older bank, 100.25 +
// 11.25 = 111.5. Both go out as text, so no digits are lost.
TEST_F(Analytics, CommonParametersOfOneEventFieldByField) {
  QIVAnalytics& a = Restart();
  a.Data.installTimestamp = NOON - 3 * DAY;
  a.Data.previousSeshEndTimestamp = NOON - DAY;
  a.Data.cDaysActive = 2;
  a.Data.cLTSeshCount = 4;
  a.Data.seshTimeBank = *engine::Decimal::Parse("10.5");
  a.Data.lifetimeSeshTimeBank = *engine::Decimal::Parse("100.25");
  a.Data.qivId = "0000-id";
  QIVAnalytics::Sources sources;
  sources.coldLaunchSession = [] { return true; };
  sources.secSinceActive = [] { return *engine::Decimal::Parse("0.75"); };
  sources.mediator = [] { return std::string("APPLOVIN"); };
  a.SetSources(sources);
  // Turns up as the sixth field of cConsentState; the integer stored below shows nowhere in it,
  // its field reading "qiv_null".
  QIV::Saving::QIVSave::SaveString("IABTCF_PurposeConsents", "1111");
  QIV::Saving::QIVSave::SaveInt("IABTCF_PublisherConsent", 3);  // wrong kind: reads as the default
  Hooks hooks;
  QIV::Helpers::QIVUniquesBridge::Init(&hooks);

  a.SendEvent("cGameWon");
  const auto fb = sink->Find(ServiceName::Analytics, "event", "cGameWon");
  ASSERT_EQ(fb.size(), 1u);
  std::vector<std::pair<std::string, std::string>> got;
  // Kept as a list because the order is compared too: the game's cLTSeshCount replaces the 4 in
  // its common place, while cGameTime, which is new, goes last.
  for (const auto& [name, v] : fb[0].params) got.emplace_back(name, Text(v));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"cDaysSinceInstall", "int:3"},
      {"cDaysSincePreviousSesh", "int:1"},
      {"cDaysActive", "int:2"},
      {"cLTSeshTime", "111.5"},
      {"cLTSeshCount", "int:99"},  // the game's value, in the common slot
      {"cCurrentSeshTime", "11.25"},
      {"cAdsLTBannerStats", ""},
      {"cAdsLTFullStats", ""},
      {"cColdLaunchSesh", "int:1"},
      {"cInstallerPackageName", engine::Device::Installer()},
      {"cConsentState", "0|0|UNKNOWN|0|-1|1111|qiv_null|qiv_null|qiv_null|UNKNOWN"},
      {"cMediator", "APPLOVIN"},
      {"cGameTime", "int:42"},
  };
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(fb[0].refused.empty()) << fb[0].refused;

  const auto af = sink->Find(ServiceName::Attribution, "event", "cGameWon");
  ASSERT_EQ(af.size(), 1u);
  std::map<std::string, std::string> afParams;
  for (const auto& [name, v] : af[0].params) afParams[name] = Text(v);
  EXPECT_EQ(afParams["cLTSeshCount"], "99");
  EXPECT_EQ(afParams["cColdLaunchSesh"], "True");
  EXPECT_EQ(afParams["qivId"], "0000-id");
  EXPECT_EQ(afParams["qivSdkVersion"], "2.1.1");
  // An unset tag is sent as the text "qiv_null". Hooks could set it, but sending an event doesn't
  // ask them to.
  EXPECT_EQ(afParams["qivTestTag"], "qiv_null");
  // 13 shared parameters plus 9 for attribution alone make 22. The raw list is measured, since the
  // map would hide a name sent twice.
  EXPECT_EQ(af[0].params.size(), expected.size() + 9);
}

TEST_F(Analytics, CustomerUserIdAndPropertiesReachEveryService) {
  QIVAnalytics& a = Restart();
  a.Data.qivId = "U";
  a.Data.qivGroup = 3, a.Data.qivGroupSub = 7, a.Data.qivGroupSubSub = 1, a.Data.qivGroupSub3 = 2, a.Data.qivGroupSub4 = 5;
  a.Data.qivTestTag = ",ag01,";
  QIVAnalytics::Sources sources;
  sources.mediator = [] { return std::string("APPLOVIN"); };
  a.SetSources(sources);
  a.SetQivIdAndGroupsProperties();
  QIV::Services::AttributionService* af = QIV::Services::SdkServices::Attribution();
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "customer_user_id"), 0) << "nothing before the service starts";
  af->Init("key", nullptr);
  af->StartSdk();
  const auto id = sink->Find(ServiceName::Attribution, "customer_user_id");
  ASSERT_EQ(id.size(), 1u);
  EXPECT_EQ(Text(id[0].params[0].second), "3|U|7|1|2.1.1||APPLOVIN|,ag01,");
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "user_property"), 11);
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "user_id"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Crash, "custom_key"), 11);
  const auto group = sink->Find(ServiceName::Crash, "custom_key", "QIV_GROUP_SUB_SUB");
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(Text(group[0].params[0].second), "1");
}

TEST_F(Analytics, WithoutConsentAnalyticsGetNothingAndAttributionGetsEveryEventAnonymised) {
  QIVAnalytics& a = Restart();
  a.SetCollectionEnabled(false);
  QIV::Services::SdkServices::Attribution()->SetAnonymize(true);  // what the lifecycle does without consent
  a.MakeAndSetIdsAndGroups();
  a.SendEvent("cColdLaunch");
  a.SendEventOnce("cFirstOpen");
  for (const ServiceRecord& r : sink->Records()) {
    if (r.service == ServiceName::Analytics || r.service == ServiceName::Crash) {
      EXPECT_TRUE(r.type == std::string("collection")) << r.type << " " << r.name;
    }
  }
  EXPECT_EQ(Events(ServiceName::Attribution, "cColdLaunch"), 1);
  EXPECT_EQ(Events(ServiceName::Attribution, "cFirstOpen"), 1);
  for (const ServiceRecord& r : sink->Find(ServiceName::Attribution, "event")) {
    for (const auto& [name, value] : r.params) EXPECT_NE(name, "qivId") << r.name;
  }
  QIV::Services::SdkServices::Attribution()->Init("key", nullptr);
  QIV::Services::SdkServices::Attribution()->StartSdk();
  const auto id = sink->Find(ServiceName::Attribution, "customer_user_id");
  ASSERT_EQ(id.size(), 1u);
  EXPECT_EQ(id[0].params[0].first, "anonymized");
  EXPECT_EQ(a.SentCount("cColdLaunch"), 1);
}

TEST_F(Analytics, EventsWaitForTheServiceInOneBoundedQueue) {
  // Analytics starts out not ready, so its events have to be queued.
  UseServices(false);
  QIVAnalytics& a = Restart();
  engine::LogCapture log;
  for (int i = 0; i < 1500; ++i) {
    a.Data.cDaysActive = i;  // the parameters go out as they were when sent
    a.SendEvent("cEvent");
  }
  // When the queue is full, the oldest event is dropped for the new one: of events 0 to 1499,
  // those from 500 on remain.
  EXPECT_EQ(a.WaitingCount(), QIVAnalytics::MAX_WAITING);
  EXPECT_EQ(Events(ServiceName::Attribution, "cEvent"), 1500) << "attribution takes events at once";
  EXPECT_EQ(Events(ServiceName::Analytics, "cEvent"), 0);
  // 500 events were dropped, but the warning is written once and not per event.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  a.Pump();
  // Pumping too early must neither send nor lose anything; the full queue is still there for the
  // next Pump.
  EXPECT_EQ(Events(ServiceName::Analytics, "cEvent"), 0) << "still not ready";
  analytics->SetReady(true);
  a.Pump();
  const auto sent = sink->Find(ServiceName::Analytics, "event", "cEvent");
  ASSERT_EQ(sent.size(), QIVAnalytics::MAX_WAITING);
  // Index 2 is cDaysActive, the third common parameter. It holds the loop value from the time of
  // SendEvent, not the 1499 that Data has by now.
  EXPECT_EQ(Text(sent.front().params[2].second), "int:500");  // the oldest 500 made room
  EXPECT_EQ(a.WaitingCount(), 0u);
}

TEST_F(Analytics, ABackwardsClockGivesNoDaysAndNoInstallWindows) {
  struct Case {
    int64_t from, to;
    int32_t days;
  };
  // Days are counted by UTC midnights passed, not by 24-hour spans. From noon, 11 hours stay
  // within the day, and 12 hours reach midnight and give 1. An end before the start gives 0, never
  // a negative count.
  const Case cases[] = {
      {NOON, NOON, 0},
      {NOON, NOON + 11 * 3'600'000, 0},  // later the same UTC day
      {NOON, NOON + 12 * 3'600'000, 1},  // past one midnight, less than a day
      {NOON, NOON + DAY, 1},
      {NOON, NOON + 3 * DAY + 1, 3},
      {NOON, NOON - 1, 0},  // backwards
      {NOON, NOON - 5 * DAY, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QIVUtilities::CalendarDayDifference(c.from, c.to), c.days) << c.from << " -> " << c.to;
  }

  struct Window {
    int64_t ageMs;
    int sent;
  };
  // An install time in the future sends nothing. At 30 s six events go out, at 301 s two of the
  // windows have closed, and one second past seven days (604,800 s) none is left.
  const Window windows[] = {{-60'000, 0}, {30'000, 6}, {301'000, 4}, {604'801'000, 0}};
  for (const Window& w : windows) {
    sink->Clear();
    QIV::Saving::QIVSave::Reset();
    // A new store for each age, so nothing saved by the case before can affect the count.
    QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    QIVAnalytics& fresh = Restart();
    // Set after Restart, since it is the new instance's record that SendWithinXTimeEvent measures
    // from.
    fresh.Data.installTimestamp = NOON - w.ageMs;
    fresh.SendWithinXTimeEvent("cX");
    EXPECT_EQ(sink->Count(ServiceName::Analytics, "event"), w.sent) << w.ageMs;
  }
}

TEST_F(Analytics, WhatARealServiceWouldRefuseIsRecordedAndLoggedAtDebugOnly) {
  QIVAnalytics& a = Restart();
  struct Case {
    std::string name;
    bool refused;
    int errors;  // an empty name is refused by the attribution stand-in too
  };
  const Case cases[] = {{"cGoodName_1", false, 0},      {std::string(41, 'c'), true, 1}, {"c bad", true, 1},
                        {"1cStartsWithDigit", true, 1}, {"firebase_reserved", true, 1},  {"", true, 2}};
  // The player cannot act on a refusal: the terminal stays quiet at the default level.
  const auto refusals = [](const engine::LogCapture& log) {
    int n = 0;
    for (size_t at = log.Text().find("would refuse"); at != std::string::npos; at = log.Text().find("would refuse", at + 1)) ++n;
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Info), 0)
        << log.Text();
    return n;
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    a.SendEvent(c.name);
    a.SendEvent(c.name);  // told once per name
    EXPECT_EQ(refusals(log), c.errors) << c.name;
    const auto r = sink->Find(ServiceName::Analytics, "event", c.name);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().refused.empty(), !c.refused) << c.name;
  }
  engine::LogCapture log;
  EventParams p;
  p.Set("cLong", std::string(101, 'x'));
  a.SendFirebaseEvent("cValue", p);
  EXPECT_EQ(refusals(log), 1);
  EXPECT_FALSE(log.Contains(std::string(101, 'x'))) << "values are never logged";
}

TEST_F(Analytics, TheRecordKeepsDecimalsExactlyAndOlderRecordsLoadWithDefaults) {
  QIVAnalytics* a = &Restart();
  a->Data.seshTimeBank = *engine::Decimal::Parse("12.345678901");
  a->Data.lifetimeSeshTimeBank = *engine::Decimal::Parse("98765.25");
  a->Data.qivTestTag = ",ag00,";
  ASSERT_TRUE(a->SaveData());
  const std::string text = QIV::Saving::QIVSave::LoadString(QIVAnalytics::SAVE_KEY);
  // The number is written bare, without quotes, and the comma in the pattern proves that no extra
  // digits follow the last 1.
  EXPECT_NE(text.find("\"seshTimeBank\":12.345678901,"), std::string::npos) << text;
  // An id that was never set is written as null and has to load as no value, not as an empty text.
  EXPECT_NE(text.find("\"qivId\":null"), std::string::npos) << text;
  a = &Restart();
  EXPECT_EQ(a->Data.seshTimeBank.ToString(), "12.345678901");
  EXPECT_EQ(a->Data.lifetimeSeshTimeBank.ToString(), "98765.25");
  EXPECT_FALSE(a->Data.qivId.has_value());

  // An older version's record: fewer members.
  QIV::Saving::QIVSave::SaveString(QIVAnalytics::SAVE_KEY, R"({"qivId":"old","qivGroup":4,"cLTSeshCount":7})");
  a = &Restart();
  EXPECT_EQ(a->Data.qivId, "old");
  EXPECT_EQ(a->Data.cLTSeshCount, 7);
  // Members that the stored text lacks keep their defaults, so a field added to the record needs a
  // default that is right for existing installs.
  EXPECT_EQ(a->Data.firstInstallVersion, "0");
  EXPECT_EQ(a->Data.currentVersionActiveSecondsBank, engine::Decimal());
}

// What the analytics service would refuse whole is fitted first: an event over its 25 parameters
// gives up the board's in-play counters, then its tail; names and order of the rest stay.
TEST_F(Analytics, EventsOverTheServicesParameterLimitKeepTheirOwnParametersAndOrder) {
  QIVAnalytics& a = Restart();
  auto names = [](const std::vector<AnalyticsParam>& ps) {
    std::vector<std::string> out;
    for (const AnalyticsParam& p : ps) out.push_back(p.name);
    return out;
  };
  auto params = [](std::vector<std::string> list) {
    std::vector<AnalyticsParam> out;
    for (std::string& n : list) {
      AnalyticsParam param;
      param.name = std::move(n);
      out.push_back(std::move(param));
    }
    return out;
  };
  std::vector<std::string> play;  // the 25 of every event: 12 common, then the game's 13
  for (int i = 0; i < 17; ++i) play.push_back("p" + std::to_string(i));
  for (const char* n : {"cGameTime", "cCurrentMatches", "cHandCount"}) play.insert(play.begin() + 17, n);
  for (int i = 17; i < 22; ++i) play.push_back("p" + std::to_string(i));
  ASSERT_EQ(play.size(), 25u);
  EXPECT_EQ(names(a.FitParams("cGameWon", params(play))), play);

  std::vector<std::string> remote = play;  // remote configuration adds three of its own
  for (const char* n : {"cSecondsToLoad", "cRequestNumSinceLaunch", "cDetails"}) remote.push_back(n);
  std::vector<std::string> expected;
  for (const std::string& n : remote) {
    if (n != "cGameTime" && n != "cCurrentMatches" && n != "cHandCount") expected.push_back(n);
  }
  engine::LogCapture log;
  EXPECT_EQ(names(a.FitParams("cRemoteConfigFailedToLoad", params(remote))), expected);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "nothing of its own was lost";

  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("x" + std::to_string(i));
  for (int twice = 0; twice < 2; ++twice) {
    const auto fitted = names(a.FitParams("cMany", params(many)));
    EXPECT_EQ(fitted, std::vector<std::string>(many.begin(), many.begin() + 25));
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "said once per event name";
}

TEST(AnalyticsTestTag, TheTestTagGoesToUserPropertiesInWholeSegmentsThatFit) {
  using Props = std::vector<std::pair<std::string, std::string>>;
  const struct {
    std::string tag;
    Props props;
  } cases[] = {
      {",ag00,tu00,gf01,cc11,ps02,rs23,ad00,cp01,",
       {{"QIV_TEST_TAG", ",ag00,tu00,gf01,cc11,ps02,rs23,ad00,"}, {"QIV_TEST_TAG_2", ",cp01,"}}},
      {",ag01,cc12,", {{"QIV_TEST_TAG", ",ag01,cc12,"}}},
      {"", {{"QIV_TEST_TAG", ""}}},
      {std::string(40, 'x'), {{"QIV_TEST_TAG", std::string(36, 'x')}}},  // typed without framing: cut
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QIVAnalytics::TestTagUserProperties(c.tag), c.props) << c.tag;
    for (const auto& [name, value] : QIVAnalytics::TestTagUserProperties(c.tag)) {
      EXPECT_LE(value.size(), QIVAnalytics::MAX_USER_PROPERTY_VALUE);
    }
  }
}

TEST_F(Analytics, ATestTagThatShrinksEmptiesThePieceItNoLongerHas) {
  QIVAnalytics& a = Restart();
  auto last = [this](const std::string& name) {
    const auto props = sink->Find(ServiceName::Analytics, "user_property", name);
    return props.empty() ? std::string("<none>") : Text(props.back().params[0].second);
  };
  a.Data.qivTestTag = ",ag00,tu00,gf01,cc11,ps02,rs23,ad00,cp01,";
  a.SetQivIdAndGroupsProperties();
  EXPECT_EQ(last("QIV_TEST_TAG"), ",ag00,tu00,gf01,cc11,ps02,rs23,ad00,");
  EXPECT_EQ(last("QIV_TEST_TAG_2"), ",cp01,");
  EXPECT_EQ(sink->Find(ServiceName::Crash, "custom_key", "QIV_TEST_TAG").size(), 1u);
  EXPECT_EQ(Text(sink->Find(ServiceName::Crash, "custom_key", "QIV_TEST_TAG")[0].params[0].second),
            ",ag00,tu00,gf01,cc11,ps02,rs23,ad00,cp01,")
      << "the crash reporter takes the whole tag";
  a.Data.qivTestTag = ",cc12,";
  a.SetQivIdAndGroupsProperties();
  EXPECT_EQ(last("QIV_TEST_TAG"), ",cc12,");
  EXPECT_EQ(last("QIV_TEST_TAG_2"), "");
  for (const ServiceRecord& r : sink->Records()) EXPECT_TRUE(r.refused.empty()) << r.name << ": " << r.refused;
}
