// Opening a capsule in the real play scene: the duplicate rule, the draw and unlock made before
// anything moves, the four presses of the crank, the result line, the resume of each saved state
// (and of damaged records), the extra capsule for a rewarded ad, and the milestone events.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/TextRenderer.h"
#include "engine/Scene.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/capsules/Crank.h"
#include "game/capsules/CollectionTileUI.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaLogger.h"
#include "game/menus/MenuManager.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/motion/Puffer.h"
#include "engine/GameObject.h"
#include "game/display/TileDisplay.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Helpers::QIVAnalytics;
using QIV::Services::ScriptedMediationService;
using QIV::Saving::QIVSave;
using State = GachaOpenManager::GachaState;
using Phase = GachaOpenManager::Phase;

// The draw is passed in, so the rule is tested without chance. Below level 150 a duplicate is
// prevented whatever the draw. From 150 on that holds only for draws under 0.9, so 0.89 still
// prevents and 0.9 does not. Legendary stays protected at a draw of 0.95 too.
TEST(GachaDrawRule, DuplicatesAreAvoidedBelowLevel150AndMostlyAfter) {
  const struct {
    int32_t level;
    float draw;
    TileRarity rarity;
    bool prevent;
  } cases[] = {
      {0, 0.99f, TileRarity::Common, true},      {149, 1.0f, TileRarity::Epic, true},
      {150, 0.89f, TileRarity::Common, true},    {150, 0.9f, TileRarity::Common, false},
      {150, 1.0f, TileRarity::Rare, false},      {400, 0.95f, TileRarity::Epic, false},
      {400, 0.95f, TileRarity::Legendary, true}, {150, 0.0f, TileRarity::Rare, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GachaOpenManager::PreventDuplicate(c.level, c.draw, c.rarity), c.prevent)
        << "level " << c.level << " draw " << c.draw << " rarity " << TileRarityName(c.rarity);
  }
}

// The target is the whole turn at or below the start, less 360, so a turn is never shorter than a
// full one: 10 goes to -360, -10 goes to -720, and 725 goes to 720 - 360 = 360. Clockwise is the
// negative direction.
TEST(CrankTurn, EachTurnGoesOnceClockwiseBackToAWholeTurnAndTheLastOneFurther) {
  const struct {
    float from, to;
  } cases[] = {{0, -360}, {10, -360}, {359.5f, -360}, {360, 0}, {-10, -720}, {725, 360}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Crank::NextRotation(c.from), c.to) << c.from;
  engine::Scene scene;
  auto& crank = scene.CreateObject("Crank").AddComponent<Crank>();
  crank.defaultDuration = 0.2f;
  crank.completeDuration = 0.4f;
  crank.finalCrankExtra = 45;
  // One frame before the first turn, so the new component has been through the scene's loop when
  // it is asked to move.
  scene.Frame(1.0 / 60);
  crank.TurnCrank();
  // Six frames are 0.1 s, half of the 0.2 s turn, so the crank must be caught strictly between its
  // ends. The twenty frames further down take it well past the end, where it has to rest on
  // exactly -360.
  for (int i = 0; i < 6; ++i) scene.Frame(1.0 / 60);
  EXPECT_TRUE(crank.Turning());
  EXPECT_LT(crank.transform().localRotation, 0);
  EXPECT_GT(crank.transform().localRotation, -360);
  for (int i = 0; i < 20; ++i) scene.Frame(1.0 / 60);
  EXPECT_FALSE(crank.Turning());
  EXPECT_FLOAT_EQ(crank.transform().localRotation, -360);
  crank.FinishCrankTurn();  // from -360, read as 0: one turn and 45 degrees more
  for (int i = 0; i < 40; ++i) scene.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(crank.transform().localRotation, -315);
}

TEST(GachaResumeCheck, RecordsOutsideTheirRangesResumeAsNone) {
  using D = GachaOpenManager::GachaSaveData;
  // The casts let the table hold numbers that no enumerator has, as a damaged record would.
  const auto st = [](int v) { return static_cast<State>(v); };
  const auto mr = [](int v) { return static_cast<GachaMachineRarity>(v); };
  const struct {
    D stored;
    State expected;
  } cases[] = {
      {{st(0), mr(0), 0}, State::None},           {{st(1), mr(2), 69}, State::Unlocked},
      {{st(2), mr(1), 0}, State::AnimationOver},  {{st(3), mr(0), 5}, State::None},
      {{st(-1), mr(0), 5}, State::None},          {{st(1), mr(0), 70}, State::None},
      {{st(2), mr(0), -1}, State::None},          {{st(1), mr(7), 5}, State::None},
      {{st(2), mr(7), 5}, State::AnimationOver},  // the result needs no machine
  };
  // With a catalogue of 70 icons the valid indexes are 0 to 69. An index outside them, an unknown
  // state, or an unknown machine while the crank is still to come turns the state into None. Only
  // the state changes; the recorded index is passed on even when it is out of range.
  for (const auto& c : cases) {
    const D out = GachaOpenManager::CheckedForResume(c.stored, 70);
    EXPECT_EQ(out.state, c.expected) << static_cast<int>(c.stored.state) << " "
                                     << static_cast<int>(c.stored.currentMachineRarity) << " " << c.stored.tileDataIndex;
    EXPECT_EQ(out.tileDataIndex, c.stored.tileDataIndex) << "the drawn icon is never replaced";
  }
}

// Drives the real play scene through queued presses and counted frames. SaveData is the manager's
// copy in memory and Stored is what a restart would read, so the tests can check the two
// separately.
class GachaOpenTest : public HeadlessGame {
 protected:
  // Looked up anew on each call, because a restart builds another scene and a reference kept from
  // before it would dangle. The restart test therefore carries plain numbers across.
  GachaOpenManager& gacha() const { return *play->gachaOpenManager; }
  const TileLookupSettings& catalogue() const { return *TileLookup::Active(); }
  const TileIconData& Drawn() const { return catalogue().GetAtIndex(gacha().SaveData().tileDataIndex); }
  GachaOpenManager::GachaSaveData Stored() const {
    return QIVSave::LoadJsonObject(GachaOpenManager::GachaDataKey, GachaOpenManager::GachaSaveData{});
  }
  // The phase is checked before each step, so a phase already reached costs no frame. The ASSERT
  // ends only this helper: after a timeout the failure is recorded, but the calling test goes on.
  void StepUntil(Phase phase, int limit = 600) {
    for (int i = 0; i < limit && gacha().CurrentPhase() != phase; ++i) Step(1);
    ASSERT_EQ(gacha().CurrentPhase(), phase);
  }
  void Press(int holdFrames = 1) {
    // Down and up are handled in separate frames, so the game sees a real press and release. The
    // point is the same each time; while cranking, a press does not have to hit the crank itself.
    QueueDown({0, 0});
    Step(holdFrames);
    QueueUp({0, 0});
    Step(1);
  }
  // Presses until the crank has taken n presses, leaving each turn time to end.
  void Crank(int n) {
    for (int i = 0; i < n; ++i) {
      Press();
      Step(40);
    }
  }
  // The whole way to the result: draw, roll-in, four presses, reveal. It is void because ASSERT
  // can only be used in functions that return nothing, and it leaves the scene on the result
  // screen with the record at AnimationOver.
  void OpenAndReveal(GachaMachineRarity machine) {
    ASSERT_TRUE(gacha().UnlockAndOpenGacha(machine).Valid());
    StepUntil(Phase::Cranking);
    Crank(4);
    StepUntil(Phase::Revealed);
  }
  // A text that is not wired gives a readable mismatch in the comparison and not a crash.
  std::string Text(engine::TextRenderer* t) const { return t ? t->text : "<none>"; }
};

// No frame is stepped after the opening call, so whatever is checked here happened inside it. A
// kill at any later moment then finds the icon already chosen and owned.
TEST_F(GachaOpenTest, TheIconIsDrawnUnlockedAndRecordedBeforeAnythingMoves) {
  StartScene();
  const int32_t before = catalogue().CountUnlocked();
  // Still open during the checks below, so the stored values are read back before this outer
  // transaction commits.
  QIVSave::Transaction claim;  // the caller's moment: the claim and the opening commit together
  gacha().UnlockAndOpenGacha(GachaMachineRarity::Common);
  EXPECT_TRUE(GachaOpenManager::InGachaOpen());
  EXPECT_EQ(Stored().state, State::Unlocked);
  EXPECT_TRUE(Drawn().IsUnlocked());
  EXPECT_EQ(Drawn().GetUnlockData().duplicates, 0) << "a new icon below level 150";
  EXPECT_EQ(catalogue().CountUnlocked(), before + 1);
  EXPECT_EQ(TileLookup::MostRecentUnlockID(), gacha().SaveData().tileDataIndex);
  // Each opening is counted twice, once for all machines and once for its rarity, and each count
  // sends its own event.
  EXPECT_EQ(QIVSave::LoadInt(GachaLogger::GachaMachinesOpenedKey), 1);
  EXPECT_EQ(QIVSave::LoadInt(GachaLogger::CommonGachaMachinesOpenedKey), 1);
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cLootbox1"), 1);
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cLootboxCommon1"), 1);
}

// Checks that presses are counted one by one, and that the record moves to AnimationOver only with
// the reveal. A kill during the cranking thus brings the crank back and not the result.
TEST_F(GachaOpenTest, FourPressesTurnTheCrankAndAHeldPressCountsOnce) {
  StartScene(false);
  gacha().UnlockAndOpenGacha(GachaMachineRarity::Rare);
  Press();  // during the roll-in: the crank does not take presses yet
  StepUntil(Phase::Cranking);
  EXPECT_EQ(gacha().CranksTaken(), 0);
  // A held press must not turn the crank again once the first turn has ended, although 90 frames
  // would leave room for several turns.
  Press(90);  // held for a second and a half
  Step(40);
  EXPECT_EQ(gacha().CranksTaken(), 1);
  Crank(2);
  EXPECT_EQ(gacha().CranksTaken(), 3);
  Step(120);
  EXPECT_EQ(gacha().CurrentPhase(), Phase::Cranking) << "the fourth press is needed";
  EXPECT_EQ(Stored().state, State::Unlocked);
  Crank(1);
  StepUntil(Phase::Revealed);
  EXPECT_EQ(Stored().state, State::AnimationOver);
  EXPECT_EQ(Text(gacha().whatHappenedInfo), "NEW TILE UNLOCKED");
  EXPECT_EQ(Text(gacha().tileName), Drawn().keyName);
  EXPECT_EQ(Text(gacha().tileRarityText), std::string(TileRarityName(Drawn().rarity)));
  EXPECT_EQ(gacha().tileDisplay->CurrentIcon().fill, Drawn().tileIcon.fill);
  Step(200);  // the close button is in
  gacha().CloseGachaRoutine();
  EXPECT_FALSE(GachaOpenManager::InGachaOpen());
  // Closing clears the state but not the index. The state alone decides whether a restart resumes
  // anything, so the index can stay behind without effect.
  EXPECT_EQ(Stored().state, State::None);
  EXPECT_EQ(Stored().tileDataIndex, gacha().SaveData().tileDataIndex) << "the last icon stays recorded";
  EXPECT_FALSE(engine::ScreenStack::Shared().BlocksPlay()) << "the board takes presses again";
}

TEST_F(GachaOpenTest, BelowLevel150NoCapsuleRepeatsAnOwnedIconUntilTheRarityIsComplete) {
  StartScene();
  std::set<int32_t> seen;
  int32_t commons = 0, ownedCommons = 0;
  for (const TileIconData& e : catalogue().allData) {
    if (e.rarity != TileRarity::Common) continue;
    ++commons;
    if (e.IsUnlocked()) ++ownedCommons;
  }
  // Common machines give Common icons 85 % of the time; others fill up too, so count per draw.
  for (int i = 0; i < 60; ++i) {
    // Ownership is copied before the draw, since the opening marks its icon as owned at once.
    // Asked afterwards, the drawn icon would count as owned in every round.
    const std::vector<bool> ownedBefore = [&] {
      std::vector<bool> v;
      for (const TileIconData& e : catalogue().allData) v.push_back(e.IsUnlocked());
      return v;
    }();
    gacha().UnlockAndOpenGacha(GachaMachineRarity::Common);
    const int32_t index = gacha().SaveData().tileDataIndex;
    // The rarity to judge is that of the drawn icon, not that of the machine: a Common machine can
    // also give other rarities. A repeat is allowed only if every icon of that same rarity was
    // owned before this draw.
    const TileRarity r = catalogue().GetAtIndex(index).rarity;
    bool allOwned = true;
    for (int32_t k = 0; k < catalogue().Count(); ++k) {
      if (catalogue().GetAtIndex(k).rarity == r && !ownedBefore[static_cast<size_t>(k)]) allOwned = false;
    }
    EXPECT_TRUE(!ownedBefore[static_cast<size_t>(index)] || allOwned) << "draw " << i << " repeated icon " << index;
    // Each round closes its opening, so the next one starts from an idle screen as it would in
    // play.
    gacha().CloseGachaRoutine();
  }
  // Both numbers were taken before the loop. They show that some Common icons were still missing
  // at the start, so there was something left to avoid repeating.
  EXPECT_GT(commons, ownedCommons);
}

TEST_F(GachaOpenTest, ADuplicateLevelsTheIconUp) {
  StartScene();
  // With nothing new left in any rarity the draw has to repeat an icon, at any level. The one
  // duplicate counted below therefore comes from the draw itself.
  for (const TileIconData& e : catalogue().allData) e.UnlockTile(true);  // every icon owned
  OpenAndReveal(GachaMachineRarity::Epic);
  EXPECT_EQ(Drawn().GetUnlockData().duplicates, 1);
  EXPECT_EQ(Text(gacha().whatHappenedInfo), "Duplicate: LEVEL UP!");
}

// A restart in each state: the record decides what comes back, and nothing is drawn again.
TEST_F(GachaOpenTest, ARestartResumesEachStateWithTheRecordedIcon) {
  StartScene();
  gacha().UnlockAndOpenGacha(GachaMachineRarity::Epic);
  // Taken from the first opening and compared after every restart, so a second draw would show as
  // another index or another unlock.
  const int32_t index = gacha().SaveData().tileDataIndex;
  const int32_t unlocked = catalogue().CountUnlocked();
  // Five frames stop the scene during the roll-in, before any press was taken.
  Step(5);

  RestartScene();  // killed before the crank
  EXPECT_TRUE(GachaOpenManager::InGachaOpen());
  EXPECT_EQ(gacha().SaveData().tileDataIndex, index);
  EXPECT_EQ(catalogue().CountUnlocked(), unlocked) << "no second draw";
  // Resuming replays the roll-in and the crank but does not log another opening, so the count and
  // its milestone events stay true.
  EXPECT_EQ(QIVSave::LoadInt(GachaLogger::GachaMachinesOpenedKey), 1);
  EXPECT_GT(gacha().whenYouLeftOffPuffer->transform().localScale.x, 0.5f) << "the resume banner";
  StepUntil(Phase::Cranking);
  Crank(4);
  StepUntil(Phase::Revealed);
  EXPECT_EQ(Text(gacha().tileName), catalogue().GetAtIndex(index).keyName);

  StopScene();  // killed on the result
  // Built by hand with a single frame, so the times below are counted from a known start: after
  // 121 frames, about 2 s, the button is still hidden, and after 151, about 2.5 s, it is in.
  BuildScene();
  Step(1);
  EXPECT_TRUE(GachaOpenManager::InGachaOpen());
  EXPECT_EQ(gacha().CurrentPhase(), Phase::Revealed) << "the result at once";
  Step(120);
  EXPECT_LT(gacha().closeButtonPuffer->transform().localScale.x, 0.01f) << "the close button waits 2.2 s";
  Step(30);
  EXPECT_GT(gacha().closeButtonPuffer->transform().localScale.x, 0.99f);
  EXPECT_EQ(Text(gacha().tileName), catalogue().GetAtIndex(index).keyName);
  EXPECT_EQ(catalogue().CountUnlocked(), unlocked);
  // Closing stores the state None, and that is why the next restart comes up idle with a board.
  gacha().CloseGachaRoutine();

  RestartScene();  // closed
  EXPECT_FALSE(GachaOpenManager::InGachaOpen());
  EXPECT_EQ(gacha().CurrentPhase(), Phase::Idle);
  EXPECT_TRUE(builder().HasBoard());
}

// A record that cannot be resumed must not block the game, nor be made good with a fresh draw,
// which would give away an icon.
TEST_F(GachaOpenTest, ADamagedRecordIsLoggedAndTheBoardShown) {
  // The records cover an index past the catalogue, a negative one, an unknown state, an unknown
  // machine before the crank, a member of the wrong type, and text that breaks off.
  const char* records[] = {R"({"state":1,"currentMachineRarity":0,"tileDataIndex":9999})",
                           R"({"state":2,"currentMachineRarity":0,"tileDataIndex":-3})",
                           R"({"state":5,"currentMachineRarity":0,"tileDataIndex":3})",
                           R"({"state":1,"currentMachineRarity":12,"tileDataIndex":3})",
                           R"({"state":"open"})", R"([1,2)"};
  for (const char* text : records) {
    StartScene();
    StopScene();
    // Written while no scene is running, so no running manager can write its own record over it
    // before the next start reads it.
    QIVSave::SaveString(GachaOpenManager::GachaDataKey, text);
    StartScene();
    EXPECT_FALSE(GachaOpenManager::InGachaOpen()) << text;
    EXPECT_EQ(Stored().state, State::None) << text;
    EXPECT_TRUE(builder().HasBoard()) << text;
    EXPECT_EQ(QIVSave::LoadInt(GachaLogger::GachaMachinesOpenedKey), 0) << "nothing drawn instead: " << text;
    StopScene();
  }
}

// What a new player does: wins the first level, claims its capsule, cranks it open, closes it and
// finds the icon in the collection.
TEST_F(GachaOpenTest, AClaimOpensTheCapsuleAndTheIconShowsInTheCollection) {
  StartScene(false);
  BuildFlatBoard(3, 1, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayIcon(0));
  Step(400);
  ASSERT_TRUE(MenuManager::InGameWin());
  ASSERT_TRUE(play->gachaEarnManager->Data().shouldClaim) << "the first win's capsule";
  const int32_t before = catalogue().CountUnlocked();
  PressNextLevel();
  ASSERT_TRUE(GachaOpenManager::InGachaOpen());
  EXPECT_FALSE(MenuManager::InMenu()) << "the next level is dealt under the opening";
  EXPECT_FALSE(QIVSave::LoadJsonObject(GachaEarnManager::SaveDataKey, GachaEarnManager::GachaEarnSaveData{}).shouldClaim);
  EXPECT_EQ(Stored().state, State::Unlocked);
  EXPECT_EQ(gacha().SaveData().currentMachineRarity, GachaMachineRarity::Rare);
  EXPECT_EQ(catalogue().CountUnlocked(), before + 1);
  StepUntil(Phase::Cranking);
  Crank(4);
  StepUntil(Phase::Revealed);
  Step(200);
  Tap(gacha().closeButtonPuffer->transform().position().XY());
  EXPECT_FALSE(GachaOpenManager::InGachaOpen());
  Step(60);
  CollectionDisplay& collection = *play->collectionDisplay;
  collection.Open();
  Step(60);
  const TileDisplay* cell = collection.Tiles().at(static_cast<size_t>(gacha().SaveData().tileDataIndex))->Display();
  EXPECT_TRUE(cell->iconFillSr->enabled()) << "shown, not as a missing icon";
  EXPECT_EQ(cell->CurrentIcon().fill, Drawn().tileIcon.fill);
}

class ExtraCapsuleTest : public GachaOpenTest {
 protected:
  ScriptedMediationService& RevealWithAds(ScriptedMediationService::Script script, int32_t level = 10,
                                          const char* tag = ",rs12,") {
    QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, level);
    QIVAnalytics::Shared().Data.qivTestTag = tag;
    StartScene();
    ScriptedMediationService& s = UseAds(script);
    OpenAndReveal(GachaMachineRarity::Rare);
    return s;
  }
  int32_t Opened() const { return QIVSave::LoadInt(GachaLogger::GachaMachinesOpenedKey); }
};

TEST_F(ExtraCapsuleTest, IsOfferedOnlyAboveLevel3UnderItsTestTagWithAReadyAd) {
  const struct {
    int32_t level;
    const char* tag;
    bool offered;
  } cases[] = {{4, ",rs12,", true}, {3, ",rs12,", false}, {0, ",rs12,", false}, {10, ",rs11,", false}, {10, ",", false}};
  for (const auto& c : cases) {
    RevealWithAds(ScriptedMediationService::Script::RewardThenDismiss, c.level, c.tag);
    EXPECT_EQ(gacha().CanOpenAgain(), c.offered) << c.level << " " << c.tag;
    EXPECT_EQ(gacha().secondGachaRewardButton->activeSelf(), c.offered) << c.level << " " << c.tag;
    StopScene();
  }
}

TEST_F(ExtraCapsuleTest, ARewardOpensExactlyOneMoreCapsuleOfTheSameMachine) {
  RevealWithAds(ScriptedMediationService::Script::RewardThenDismiss);
  gacha().Button_OpenGachaAgain();
  gacha().Button_OpenGachaAgain();  // a second press on the leaving screen does nothing
  EXPECT_FALSE(GachaOpenManager::InGachaOpen()) << "closed before the ad";
  StepUntil(Phase::RollingIn);
  Step(120);
  EXPECT_EQ(gacha().ExtraCapsulesGranted(), 1);
  EXPECT_EQ(Opened(), 2);
  EXPECT_EQ(gacha().SaveData().currentMachineRarity, GachaMachineRarity::Rare);
  EXPECT_EQ(Stored().state, State::Unlocked);
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cOpenSecondGacha"), 1);
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cOpenSecondGachaFst"), 1);
  Step(600);
  EXPECT_EQ(Opened(), 2);
}

TEST_F(ExtraCapsuleTest, AClosedOrFailedAdOpensNothingAndEndsTheWait) {
  for (auto script : {ScriptedMediationService::Script::DismissOnly, ScriptedMediationService::Script::FailToShow,
                      ScriptedMediationService::Script::NotStarting}) {
    RevealWithAds(script);
    const int32_t opened = Opened();
    gacha().Button_OpenGachaAgain();
    Step(120);
    EXPECT_FALSE(gacha().WaitingForAd()) << static_cast<int>(script);
    EXPECT_FALSE(GachaOpenManager::InGachaOpen()) << "back on the board";
    EXPECT_EQ(Opened(), opened);
    EXPECT_EQ(gacha().ExtraCapsulesGranted(), 0);
    StopScene();
  }
}

TEST_F(ExtraCapsuleTest, ANewPressReplacesAHangingWaitAndOneRewardGrantsOneCapsule) {
  // An ad whose answers the test raises by hand.
  QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, 10);
  QIVAnalytics::Shared().Data.qivTestTag = ",rs12,";
  StartScene();
  ScriptedMediationService& ads =
      UseAds(ScriptedMediationService::Script::NeverAnswer, ScriptedMediationService::Fill::Manual);
  const std::string id = GachaOpenManager::OpenAgainRewardedAdID();
  const QIV::Services::AdInfo info = [&] {
    QIV::Services::AdInfo i = ads.adInfo;
    i.adUnitIdentifier = id;
    return i;
  }();
  auto finish = [&](bool rewarded) {
    ads.rewardedEvents.onAdDisplayed.Raise(id, info);
    if (rewarded) ads.rewardedEvents.onAdReceivedReward.Raise(id, ads.reward, info);
    ads.rewardedEvents.onAdHidden.Raise(id, info);
  };
  ads.SetReady(id, true);
  OpenAndReveal(GachaMachineRarity::Common);
  gacha().Button_OpenGachaAgain();  // this ad never answers
  Step(30);
  EXPECT_TRUE(gacha().WaitingForAd());
  ads.SetReady(id, true);
  OpenAndReveal(GachaMachineRarity::Epic);  // a claim meanwhile
  gacha().Button_OpenGachaAgain();          // replaces the hanging wait
  EXPECT_EQ(ads.Shows(), 2);
  Step(2);
  finish(true);
  Step(60);
  EXPECT_EQ(gacha().ExtraCapsulesGranted(), 1);
  EXPECT_EQ(Opened(), 3);
  EXPECT_EQ(gacha().SaveData().currentMachineRarity, GachaMachineRarity::Epic);
  finish(true);  // a stray second notice
  Step(120);
  EXPECT_EQ(gacha().ExtraCapsulesGranted(), 1);
  EXPECT_EQ(Opened(), 3);
}

class GachaLoggerTest : public HeadlessGame {};

// The first seven openings each send their own number, for all machines and for the rarity.
// Further on only some numbers are milestones: 26 sends nothing and 30 does.
TEST_F(GachaLoggerTest, EachMilestoneIsSentOnceWhenReached) {
  GachaLogger::Initialize();
  auto& a = QIVAnalytics::Shared();
  for (int i = 0; i < 7; ++i) GachaLogger::LogGachaOpen(GachaMachineRarity::Rare);
  for (int m = 1; m <= 7; ++m) {
    EXPECT_EQ(a.SentCount("cLootbox" + std::to_string(m)), 1) << m;
    EXPECT_EQ(a.SentCount("cLootboxRare" + std::to_string(m)), 1) << m;
  }
  EXPECT_EQ(a.SentCount("cLootbox8"), 0);
  EXPECT_EQ(a.SentCount("cLootboxCommon1"), 0);
  // Eighteen Common openings bring the total from 7 to 25. The count for event 25 is taken here
  // and must not change with the next opening.
  for (int i = 7; i < 25; ++i) GachaLogger::LogGachaOpen(GachaMachineRarity::Common);
  const int before = a.SentCount("cLootbox25");
  GachaLogger::LogGachaOpen(GachaMachineRarity::Common);  // the 26th
  EXPECT_EQ(a.SentCount("cLootbox25"), before);
  EXPECT_EQ(a.SentCount("cLootbox26"), 0);
  for (int i = 26; i < 30; ++i) GachaLogger::LogGachaOpen(GachaMachineRarity::Common);
  EXPECT_EQ(a.SentCount("cLootbox30"), 1);
  EXPECT_EQ(GachaLogger::GachaMachinesOpened(), 30);
  // The count for Rare stands still while the Common machines raise the total to 30, so the
  // rarities are counted apart from each other.
  EXPECT_EQ(QIVSave::LoadInt(GachaLogger::RareGachaMachinesOpenedKey), 7);
  GachaLogger::LogTilesCollected(12);
  EXPECT_EQ(a.SentCount("cCollected12"), 1);
  EXPECT_EQ(a.SentCount("cCollected13"), 0);
}

// The count is stored before Initialize, which has to find it. Carried on as it was, -40 would
// become -39 with this opening, and the event for the first Epic machine would stay away for
// another forty.
TEST_F(GachaLoggerTest, AHandEditedNegativeCountStartsAgainFromZero) {
  QIVSave::SaveInt(GachaLogger::EpicGachaMachinesOpenedKey, -40);
  GachaLogger::Initialize();
  GachaLogger::LogGachaOpen(GachaMachineRarity::Epic);
  EXPECT_EQ(GachaLogger::MachinesOpened(GachaMachineRarity::Epic), 1);
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cLootboxEpic1"), 1);
}

}  // namespace
}  // namespace game::testing
