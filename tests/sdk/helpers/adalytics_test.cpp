#include "sdk/helpers/QIVAdalytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sdk/support/SdkFixture.h"

namespace {
using QIV::Helpers::EventParams;
using QIV::Helpers::QIVAdalytics;
using QIV::Services::ServiceName;

// Both kinds of event are on at 10 percent, so the fixed draw of 5 decides that they are sent.
class Hooks : public QIV::Helpers::QIVUniquesBridge {
 public:
  bool SEND_ADALYTICS2() const override { return true; }
  bool SEND_AD_STATE_ANALYTICS() const override { return true; }
  int32_t ADALYTICS2_SAMPLE_PCNT() const override { return 10; }
  int32_t AD_STATE_SAMPLE_PCNT() const override { return 10; }
  bool AdGateSatisfied() override { return true; }
};

class Adalytics : public tilestack::testing::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    QIV::Helpers::QIVUniquesBridge::Init(&hooks);
    QIVAdalytics::UseSampleDraw([] { return 5; });  // inside the 10 percent
    QIV::Helpers::QIVAnalytics::Shared().Init();
    QIVAdalytics::Shared().Init();
  }
  // Counts the Analytics service only; copies sent to Attribution have to be asked for separately.
  int Sent(const std::string& name) const { return sink->Count(ServiceName::Analytics, "event", name); }
  Hooks hooks;
};

TEST_F(Adalytics, RevenueMilestonesAddExactlyAcrossImpressions) {
  QIVAdalytics& a = QIVAdalytics::Shared();
  a.Adalytics2Imp("net-1", QIVAdalytics::RevenueToDecimal(0.004), "exact", "USD", nullptr);
  EXPECT_EQ(Sent("cLTILRD0001c"), 0);
  a.Adalytics2Imp("net-1", QIVAdalytics::RevenueToDecimal(0.007), "exact", "USD", nullptr);
  EXPECT_EQ(Sent("cLTILRD0001c"), 1);
  EXPECT_EQ(a.Data.cLTImpLevRev, *engine::Decimal::Parse("0.011"));
  // Nothing, or a negative correction, adds nothing and reaches no milestone, but is still reported.
  a.Adalytics2Imp("net-1", engine::Decimal(), "exact", "USD", nullptr);
  a.Adalytics2Imp("net-1", QIVAdalytics::RevenueToDecimal(-0.5), "exact", "USD", nullptr);
  EXPECT_EQ(Sent("cLTILRD0001c"), 1);
  EXPECT_EQ(Sent("cLTILRD0005c"), 0);
  EXPECT_EQ(a.Data.cLTImpLevRev, *engine::Decimal::Parse("0.011"));
  EXPECT_EQ(Sent("cAdalytics2Imp"), 4);
  // The record keeps the exact sum across a restart.
  a.SaveData();
  QIVAdalytics::Reset();
  QIVAdalytics::Shared().Init();
  EXPECT_EQ(QIVAdalytics::Shared().Data.cLTImpLevRev, *engine::Decimal::Parse("0.011"));
}

TEST_F(Adalytics, RevenueThatIsNoNumberIsRefusedNotSaturated) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e30}) {
    EXPECT_THROW(QIVAdalytics::RevenueToDecimal(bad), QIVAdalytics::RevenueError) << bad;
  }
  // 1e19 is above the int64 maximum of about 9.22e18 and still converts, so the refusal starts
  // somewhere between it and 1e30.
  EXPECT_EQ(QIVAdalytics::RevenueToDecimal(1e19), engine::Decimal::FromDouble(1e19));
  QIV::Services::AdInfo info;
  info.networkName = "Flaky Network";
  // The report has to go out even though its revenue is a value that RevenueToDecimal throws on.
  info.revenue = std::numeric_limits<double>::quiet_NaN();
  QIVAdalytics::Shared().SendILRDExceptionEvent(info, std::string(150, 'x'));
  const auto sent = sink->Find(ServiceName::Analytics, "event", "cALILRDException");
  ASSERT_EQ(sent.size(), 1u);
  bool details = false;
  for (const auto& [name, value] : sent[0].params) {
    // The 150 characters arrive cut to 100. The flag stays false if cDetails is absent, and
    // std::get throws if it isn't text.
    if (name == "cDetails") details = std::get<std::string>(value).size() == 100;
  }
  EXPECT_TRUE(details);
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "event", "cALILRDException"), 1);
}

TEST_F(Adalytics, FirstImpressionsAreSentOnceAndTheLifetimeCountsTravel) {
  QIVAdalytics& a = QIVAdalytics::Shared();
  EXPECT_EQ(a.LifetimeStatsJson("banner"), "null");  // ad data exists, no banner entry yet
  a.LogGeneralAdDataEvent("imp", "full");
  a.LogGeneralAdDataEvent("imp", "full");
  a.LogGeneralAdDataEvent("req", "full");
  a.LogGeneralAdDataEvent("imp", "video");  // unknown type: logged, not counted
  EXPECT_EQ(Sent("cAdInterstitialImpressionFirst"), 1);
  EXPECT_EQ(Sent("cFOVAdInterstitialImp"), 1);
  // Counts are kept per ad type and then per event, so the two "imp" calls add up while the First
  // event above went out once.
  EXPECT_EQ(a.LifetimeStatsJson("full"), R"({"imp":2,"req":1})");
  // count() looks without inserting; operator[] would create the very entry that must not exist.
  EXPECT_EQ(a.Data.adLTGeneralData.count("video"), 0u);
}

TEST_F(Adalytics, AdStateEventsCarryThePlacementAndItsTimes) {
  QIVAdalytics::PlacementStates states;
  EventParams& p = states["ng"];
  p.Set("cMediatorPlacementId", std::string("ng"));
  p.Set("cShortName", std::string("NG"));
  p.Set("cState", std::string("requested"));
  // 2500 ms before the fixture's NOON is sent as "2.5" seconds, while the -1 below stays "-1" and
  // isn't subtracted from the clock.
  p.Set("_lastReqMillis", int64_t{NOON - 2500});
  p.Set("_lastImpStartMillis", int64_t{-1});
  QIVAdalytics& a = QIVAdalytics::Shared();
  a.UsePlacementStates(&states);
  a.SendAdStateEvent("cAdShouldShow", "ng");
  const auto sent = sink->Find(ServiceName::Attribution, "event", "cAdShouldShow");
  ASSERT_EQ(sent.size(), 1u);
  std::map<std::string, std::string> got;
  for (const auto& [name, value] : sent[0].params) {
    // Only text values are collected; a parameter that is missing or of another kind reads as ""
    // below and fails the comparison.
    if (const auto* s = std::get_if<std::string>(&value)) got[name] = *s;
  }
  EXPECT_EQ(got["cShortName"], "NG");
  EXPECT_EQ(got["cSecSinceLastReq"], "2.5");
  EXPECT_EQ(got["cSecSinceLastImpStart"], "-1");
  EXPECT_EQ(got["cSeshAdShouldShow"], "1");
  // The raw time stays behind; just the seconds worked out from it are sent.
  EXPECT_EQ(got.count("_lastReqMillis"), 0u);
  EXPECT_EQ(got.count("cAdsLTFullStats"), 0u);
  // Outside the sample: nothing, counters untouched.
  a.Data.sendAdStateAnalytics = false;
  a.SendAdStateEvent("cAdShouldShow", "ng");
  EXPECT_EQ(sink->Count(ServiceName::Attribution, "event", "cAdShouldShow"), 1);
  // Still 1 from the first call: the switch is tested before counting, so an unsampled event
  // leaves no trace in the record.
  EXPECT_EQ(a.Data.adPlacementStateData["ng"]["cLTAdShouldShow"], 1);
}

}  // namespace
