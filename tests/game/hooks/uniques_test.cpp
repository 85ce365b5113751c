#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/hooks/QIVUniques.h"
#include "tests/sdk/support/SdkFixture.h"

using game::QIVUniques;
using QIV::Helpers::QIVAnalytics;
using QIV::Services::ServiceName;

namespace {
class Uniques : public tilestack::testing::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    Start();
  }
  void TearDown() override {
    StopProcess();
    SdkFixture::TearDown();
  }
  QIVUniques& Start() {
    StopProcess();
    scene = std::make_unique<engine::Scene>();
    uniques = &scene->CreateObject("QIVUniques").AddComponent<QIVUniques>();
    QIVAnalytics::Shared().Init();
    QIV::Helpers::QIVUniquesBridge::Init(uniques);
    return *uniques;
  }
  void StopProcess() {
    scene.reset();
    QIV::Helpers::QIVUniquesBridge::Reset();
    QIVUniques::Reset();
    QIVAnalytics::Reset();
  }
  int Sent(const std::string& name) { return sink->Count(ServiceName::Analytics, "event", name); }
  std::unique_ptr<engine::Scene> scene;
  QIVUniques* uniques = nullptr;
};
}  // namespace

TEST_F(Uniques, TestTagFromGroups) {
  struct Case {
    std::optional<std::string> current;
    int32_t group, subSub, sub3, sub4;
    const char* tag;
  };
  // A null or empty current tag gets the full set, chosen by the group numbers: sub-sub group 5
  // gives cc11, 7 gives cc12 and 9 gives cc19. An existing tag keeps its own entries: with
  // cc00,ps01 the cc00 turns into cc11, ps01 stays and ad00 is appended, but no ag or tu entry is
  // added.
  const Case cases[] = {
      {std::nullopt, 1, 1, 1, 1, ",ag00,tu00,gf01,cc11,ps02,rs23,ad00,cp01,"},
      {std::nullopt, 5, 5, 5, 5, ",ag00,tu00,gf01,cc11,ps02,rs23,ad00,cp01,"},
      {std::nullopt, 9, 7, 6, 10, ",ag01,tu00,gf01,cc12,ps02,rs24,ad01,cp01,"},
      {"", 10, 9, 1, 9, ",ag01,tu00,gf01,cc19,ps02,rs23,ad01,cp01,"},
      {std::nullopt, 1, 0, 1, 1, ",ag00,tu00,gf01,ps02,rs23,ad00,cp01,"},  // no sub-sub group: no cc
      {",cc00,ps01,", 1, 1, 1, 8, ",cc11,ps01,ad00,"},
      {",gf02,ad01,", 1, 1, 9, 9, ",gf02,ad01,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QIVUniques::BuildTestTag(c.current, c.group, c.subSub, c.sub3, c.sub4), c.tag) << c.tag;
  }
  QIVAnalytics::PersistentData& d = QIVAnalytics::Shared().Data;
  d.qivGroup = d.qivGroupSubSub = d.qivGroupSub3 = d.qivGroupSub4 = 2;
  EXPECT_TRUE(uniques->SetQIVTestTag());
  EXPECT_FALSE(uniques->SetQIVTestTag()) << "an unchanged tag is no change";
}

TEST_F(Uniques, MilestonesAtTheirThresholds) {
  // Two hours since the install lies outside the one-hour window and inside the 24-hour one, so
  // the third win below tells the two apart.
  QIVAnalytics::Shared().Data.installTimestamp = NOON - 2 * 3'600'000;  // two hours ago
  // The first start makes 25 and hits the threshold; the second makes 26, which has no event of
  // its own, while the plain event counts both.
  uniques->Data.cLTGamesStarted = 24;
  uniques->GameStarted();
  uniques->GameStarted();
  EXPECT_EQ(Sent("cGameStarted25"), 1);
  EXPECT_EQ(Sent("cGameStarted26"), 0);
  EXPECT_EQ(Sent("cGameStarted"), 2);
  uniques->Data.cLTGamesWon = 2;
  uniques->GameOver();
  EXPECT_EQ(Sent("cGameWon3"), 1);
  EXPECT_EQ(Sent("cGameWon3Within1Hour"), 0);
  EXPECT_EQ(Sent("cGameWon3Within24Hour"), 1);
  EXPECT_EQ(Sent("cDailyWin"), 1);
  EXPECT_EQ(Sent("cGameWonTodayAndYest"), 0);
  // The next day's win is a first daily win again, and yesterday's win now also completes the pair
  // of days.
  engine::EpochClock::Advance(DAY);
  uniques->GameOver();
  EXPECT_EQ(Sent("cDailyWin"), 2);
  EXPECT_EQ(Sent("cGameWonTodayAndYest"), 1);
  uniques->GameOver();  // the same day
  EXPECT_EQ(Sent("cDailyWin"), 2);
}

TEST_F(Uniques, AfterAnUpdateTheFirstGameRestartsTheVersionCount) {
  // A version change makes the first start set the count to 0 rather than 1, so the event for game
  // one comes with the second start.
  uniques->Data.latestStartVersion = "0.0.1";  // written by an older version
  uniques->GameStarted();
  EXPECT_EQ(uniques->Data.cGamesStartedCurrentVersion, 0);
  EXPECT_EQ(Sent("cFOVGameStarted1"), 0);
  uniques->GameStarted();
  EXPECT_EQ(uniques->Data.cGamesStartedCurrentVersion, 1);
  EXPECT_EQ(Sent("cFOVGameStarted1"), 1);
}

TEST_F(Uniques, AWinIsKeptWhenTheProcessDiesRightAfter) {
  uniques->GameOver();
  Start();  // no focus loss, no save at exit: a kill
  EXPECT_EQ(uniques->Data.cLTGamesWon, 1);
  EXPECT_EQ(uniques->Data.cDaysActiveWins, 1);
}

TEST_F(Uniques, AdGate) {
  struct Case {
    const char* tag;
    int32_t wins;
    const char* mediaSource;
    bool open;
  };
  // The gate opens at 3 wins under ag00 and at 15 under ag01. The media source opens it with no
  // wins at all; that row stays last because the loop does not remove the saved value, which would
  // carry over to later rows.
  const Case cases[] = {{",ag00,tu00,", 2, nullptr, false}, {",ag00,tu00,", 3, nullptr, true},
                        {",ag01,tu01,", 14, nullptr, false}, {",ag01,tu01,", 15, nullptr, true},
                        {",ag01,", 0, "adaction_int", true}};
  for (const Case& c : cases) {
    QIVAnalytics::Shared().Data.qivTestTag = c.tag;
    uniques->Data.cLTGamesWon = c.wins;
    if (c.mediaSource) QIV::Saving::QIVSave::SaveString("AF_Attr-mediaSource", c.mediaSource);
    EXPECT_EQ(uniques->AdGateSatisfied(), c.open) << c.tag << " " << c.wins;
  }
}

TEST_F(Uniques, PlacementsSkipMissingAndRepeatedIdsWithOneErrorEach) {
  std::string doc = "{";
  for (const std::string& key : QIV::Helpers::Specials::KnownKeys()) doc += "\"" + key + "\":\"id-" + key + "\",";
  // The loop leaves a trailing comma, which this pair completes into valid JSON. One entry repeats
  // the banner's id and the other is empty, and both have to win over an earlier entry for the
  // same key.
  doc += "\"APPLOVIN_REWARDED_XTRA\":\"id-APPLOVIN_BANNER\",\"APPLOVIN_REWARDED_2XM\":\"\"}";
  QIV::Helpers::Specials::InitializeSpecials(doc, "test");
  engine::LogCapture log;
  const auto skeleton = uniques->CreateAdPlacementStatesSkeleton();
  EXPECT_EQ(skeleton.size(), 5u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("APPLOVIN_REWARDED_2XM"));
  EXPECT_EQ(skeleton.at("id-APPLOVIN_INTERSTITIAL_NEWGAME").at("cShortName"), "NG");
  EXPECT_EQ(skeleton.count("id-APPLOVIN_REWARDED_XTRA"), 0u);
  // The extra reward took the banner's id first; the banner, repeating it, is the one skipped.
  EXPECT_EQ(skeleton.count("id-APPLOVIN_BANNER"), 1u);
}

TEST_F(Uniques, KeywordsNameEachCountAndItsThresholds) {
  uniques->Data.cLTGamesWon = 4;
  const std::vector<std::string> k = uniques->GetUniqueKeywords();
  // The indexes checked below fit blocks of eight, a count followed by seven thresholds: 40
  // entries make five counters, and the third starts at 2 x 8 = 16.
  ASSERT_EQ(k.size(), 40u);
  EXPECT_EQ(k[0], "cDaysActiveWins:0");
  EXPECT_EQ(k[1], "cDaysActiveWinsGreaterThan0:NO");
  EXPECT_EQ(k[7], "cDaysActiveWinsGreaterThan365:NO");
  EXPECT_EQ(k[16], "cLTGamesWon:4");
  EXPECT_EQ(k[19], "cLTGamesWonGreaterThan3:YES");
  EXPECT_EQ(k[20], "cLTGamesWonGreaterThan5:NO");
}
