// The power-ups on the real play scene: a hint followed again and again wins a winnable deal, a
// hint says so when nothing wins, a shuffle keeps each icon's count and (with winnable deals)
// leaves a winnable position, allowances are spent only by uses that acted, come back after a
// restart and fill again on a new level, and at zero a rewarded ad grants one more.
#include <gtest/gtest.h>

#include <map>

#include "game/display/TileDisplay.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/powerups/PowerUps.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/solver/DealSolver.h"
#include "game/solver/SolverBoard.h"
#include "sdk/ads/ScriptedMediationService.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/RemoteConfigService.h"
#include "sdk/services/SdkServices.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;
using QIV::Services::ScriptedMediationService;

class PowerUpsTest : public HeadlessGame {
 protected:
  PowerUps& ups() const { return *play->powerUps; }
  std::map<int32_t, int32_t> IconsOnBoardAndHand() const {
    std::map<int32_t, int32_t> counts;
    for (const auto& node : builder().Board().AllNodes()) {
      if (node.HasTile) ++counts[node.TileIconId];
    }
    for (int32_t icon : HandIcons()) ++counts[icon];
    return counts;
  }
  SolveAnswer Solve() const {
    DealSolver solver(size_t{1} << 16);
    return solver.Solve(SolverBoard::FromBoard(builder().Board(), HandIcons())).answer;
  }
};

TEST_F(PowerUpsTest, AHintFollowedAgainAndAgainWinsAWinnableDeal) {
  for (int32_t level : {3, 12, 40}) {
    QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, level);
    StartScene();
    builder().winnableDeals = true;
    builder().CreateNewPuzzle(0);
    Settle();
    ASSERT_EQ(Solve(), SolveAnswer::Winnable) << "level " << level;
    for (int guard = 0; guard < 400 && !MenuManager::InGameWin(); ++guard) {
      ups().RefillForNewLevel();
      ASSERT_TRUE(ups().Use(PowerUp::Hint)) << "level " << level;
      ASSERT_EQ(ups().LastHint().kind, HintSearch::Kind::Winning) << "level " << level;
      ASSERT_TRUE(Play(ups().LastHint().position).taken) << "level " << level;
      ASSERT_FALSE(GameLoseManager::InGameLost()) << "level " << level;
    }
    EXPECT_TRUE(MenuManager::InGameWin()) << "level " << level;
    StopScene();
  }
}

TEST_F(PowerUpsTest, AHintSaysSoWhenNoMoveWinsAndIsNotSpent) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  // Six singles in the hand: any seventh tile loses, so nothing wins.
  for (int32_t icon = 0; icon < 6; ++icon) ASSERT_TRUE(PlayIcon(icon));
  ASSERT_TRUE(ups().CanAct(PowerUp::Hint));
  const int32_t left = ups().Left(PowerUp::Hint);
  EXPECT_FALSE(ups().Use(PowerUp::Hint));
  EXPECT_EQ(ups().LastHint().kind, HintSearch::Kind::NoWinningMove);
  EXPECT_EQ(ups().Left(PowerUp::Hint), left);
  ASSERT_NE(ups().message, nullptr);
  EXPECT_TRUE(ups().message->gameObject().activeInHierarchy());
  EXPECT_EQ(ups().message->text, PowerUps::NoWinningMoveText);
  Step(20);
  Shot("hint-no-winning-move");
  // Nothing more to hint until the position changes; an undo changes it.
  Step(1);
  EXPECT_FALSE(ups().CanAct(PowerUp::Hint));
  EXPECT_FALSE(play->powerupButtons[2]->CanFire());
  ASSERT_TRUE(ups().Use(PowerUp::Undo));
  EXPECT_TRUE(ups().CanAct(PowerUp::Hint));
  Step(static_cast<int>(PowerUps::MessageSeconds * 60) + 10);
  EXPECT_FALSE(ups().message->gameObject().activeInHierarchy());
}

TEST_F(PowerUpsTest, AShuffleKeepsEveryIconsCountAndWithWinnableDealsLeavesAWinnablePosition) {
  for (int32_t level : {5, 30}) {
    QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, level);
    StartScene();
    builder().winnableDeals = true;
    builder().CreateNewPuzzle(0);
    Settle();
    for (int i = 0; i < 4; ++i) {
      for (const auto& [p, tile] : builder().BoardDisplay()) {
        if (builder().Board().Exposed(p)) {
          ASSERT_TRUE(Play(p).taken);
          break;
        }
      }
    }
    const auto before = IconsOnBoardAndHand();
    const std::string boardBefore = QIVSave::LoadString("KM_BoardTrie", "");
    ASSERT_TRUE(ups().Use(PowerUp::Shuffle));
    EXPECT_EQ(IconsOnBoardAndHand(), before);
    EXPECT_NE(QIVSave::LoadString("KM_BoardTrie", ""), boardBefore) << "saved as dealt";
    EXPECT_EQ(Solve(), SolveAnswer::Winnable);
    // Every display shows its cell's icon.
    for (const auto& [p, tile] : builder().BoardDisplay()) {
      EXPECT_EQ(tile.Data.TileIconId, builder().Board().GetNode(p)->TileIconId);
      EXPECT_EQ(tile.Display->ColorId(), tile.Data.TileIconId);
    }
    StopScene();
  }
}

TEST_F(PowerUpsTest, AllowancesAreSpentByUsesComeBackAfterARestartAndFillOnANewLevel) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  const int32_t undos = PowerUps::DefaultAllowance(PowerUp::Undo);
  EXPECT_EQ(ups().Left(PowerUp::Undo), undos);
  EXPECT_FALSE(ups().CanAct(PowerUp::Undo)) << "nothing to undo yet";
  ASSERT_TRUE(PlayIcon(0));
  ASSERT_TRUE(ups().Use(PowerUp::Undo));
  ASSERT_TRUE(ups().Use(PowerUp::Hint));
  EXPECT_EQ(ups().Left(PowerUp::Undo), undos - 1);
  RestartScene();
  EXPECT_EQ(ups().Left(PowerUp::Undo), undos - 1);
  EXPECT_EQ(ups().Left(PowerUp::Hint), PowerUps::DefaultAllowance(PowerUp::Hint) - 1);
  EXPECT_EQ(QIVSave::LoadInt("KM_UndosLeft", -1), undos - 1);
  // Spent to zero, with no ad: the button does nothing and says so.
  ASSERT_TRUE(PlayIcon(1));
  while (ups().Left(PowerUp::Undo) > 0) {
    ASSERT_TRUE(PlayIcon(1));
    ASSERT_TRUE(ups().Use(PowerUp::Undo));
  }
  ASSERT_TRUE(PlayIcon(2));
  Step(1);
  EXPECT_FALSE(ups().CanAct(PowerUp::Undo));
  EXPECT_FALSE(play->powerupButtons[0]->CanFire());
  builder().CreateNewPuzzle(0);
  Settle();
  EXPECT_EQ(ups().Left(PowerUp::Undo), undos);
  EXPECT_EQ(ups().Left(PowerUp::Hint), PowerUps::DefaultAllowance(PowerUp::Hint));
}

TEST_F(PowerUpsTest, AtZeroARewardedAdGrantsOneMoreAndUsesIt) {
  struct Case {
    ScriptedMediationService::Script script;
    bool granted;
  };
  for (const Case c : {Case{ScriptedMediationService::Script::RewardThenDismiss, true},
                       Case{ScriptedMediationService::Script::DismissOnly, false}}) {
    StartScene();
    UseAds(c.script);
    BuildFlatBoard(7, 3, 7);
    ASSERT_TRUE(PlayIcon(0));
    while (ups().Left(PowerUp::Undo) > 0) {
      ASSERT_TRUE(ups().Use(PowerUp::Undo));
      ASSERT_TRUE(PlayIcon(0));
    }
    Step(1);
    ASSERT_TRUE(ups().CanAct(PowerUp::Undo)) << "an ad is ready";
    ASSERT_EQ(ups().badges[0]->text, "AD");
    ups().Press(PowerUp::Undo);
    EXPECT_TRUE(ups().WatchingAd());
    EXPECT_FALSE(ups().CanAct(PowerUp::Undo)) << "one watch at a time";
    Step(120);
    EXPECT_FALSE(ups().WatchingAd());
    EXPECT_EQ(hand().Moves().Size(), c.granted ? 0u : 1u);
    EXPECT_EQ(ups().Left(PowerUp::Undo), 0) << "the granted one was used at once";
    StopScene();
  }
}

// Remote values read from a table, as the configuration service answers once activated.
class TableConfig : public QIV::Services::RemoteConfigService {
 public:
  std::map<std::string, std::string> values;
  void SetConfigSettings(const QIV::Services::RemoteConfigSettings&) override {}
  void SetDefaultsAsync(std::map<std::string, std::string>, std::function<void(QIV::Services::RemoteTask)>) override {}
  void FetchAsync(std::function<void(QIV::Services::RemoteTask)>) override {}
  QIV::Services::RemoteFetchInfo Info() const override { return {}; }
  void ActivateAsync(std::function<void(QIV::Services::RemoteTask, bool)>) override {}
  std::string GetString(const std::string& key) const override {
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
};

TEST_F(PowerUpsTest, TheRemoteConfigurationSetsTheAllowancesAndAValueThatDoesNotReadKeepsTheDefault) {
  auto config = std::make_unique<TableConfig>();
  config->values = {{"powerup_undos_per_level", "5"},
                    {"powerup_hints_per_level", "many"},
                    {"powerup_shuffles_per_level", "0"}};
  QIV::Services::ServiceSet set;
  set.remoteConfig = std::move(config);
  QIV::Services::SdkServices::Use(std::move(set));
  StartScene();
  BuildFlatBoard(7, 3, 7);
  EXPECT_EQ(ups().Left(PowerUp::Undo), 5);
  EXPECT_EQ(ups().Left(PowerUp::Hint), PowerUps::DefaultAllowance(PowerUp::Hint));
  EXPECT_EQ(ups().Left(PowerUp::Shuffle), 0);
  Step(1);
  EXPECT_FALSE(ups().CanAct(PowerUp::Shuffle)) << "none given, and no ad";
  EXPECT_EQ(ups().badges[1]->text, "");
  EXPECT_FALSE(ups().badgeObjects[1]->activeSelf());
}

TEST_F(PowerUpsTest, TheBarsButtonsAndTheLostPromptsUndoPressLikeAFinger) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  GameButton* undo = play->powerupButtons[0];
  GameButton* shuffle = play->powerupButtons[1];
  GameButton* hint = play->powerupButtons[2];
  EXPECT_FALSE(undo->CanFire());
  EXPECT_TRUE(shuffle->CanFire());
  EXPECT_TRUE(hint->CanFire());
  ASSERT_TRUE(PlayIcon(0));
  Step(1);
  ASSERT_TRUE(undo->CanFire());
  Tap(undo->transform().position().XY());
  EXPECT_TRUE(hand().Moves().Empty());
  Tap(hint->transform().position().XY());
  EXPECT_EQ(ups().LastHint().kind, HintSearch::Kind::Winning);
  const auto before = IconsOnBoardAndHand();
  Tap(shuffle->transform().position().XY());
  EXPECT_EQ(ups().Left(PowerUp::Shuffle), PowerUps::DefaultAllowance(PowerUp::Shuffle) - 1);
  EXPECT_EQ(IconsOnBoardAndHand(), before);
  // Lost: the bar takes no presses under the prompt, the prompt's own Undo does.
  for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(PlayIcon(icon));
  ASSERT_TRUE(GameLoseManager::InGameLost());
  Settle();
  Tap(undo->transform().position().XY());
  EXPECT_TRUE(GameLoseManager::InGameLost());
  GameButton* lostUndo = ups().lostUndoButtons[0];
  ASSERT_NE(lostUndo, nullptr);
  ASSERT_TRUE(lostUndo->gameObject().activeInHierarchy());
  Shot("lost-prompt-with-undo");
  Tap(lostUndo->transform().position().XY());
  EXPECT_FALSE(GameLoseManager::InGameLost());
  EXPECT_EQ(hand().HandFullness(), 6);
  Step(1);
  EXPECT_FALSE(lostUndo->gameObject().activeInHierarchy());
}

TEST_F(PowerUpsTest, ALossShownOnTheMenusLostScreenIsUndoneFromThere) {
  QIV::Helpers::QIVAnalytics::Shared().Data.qivTestTag = ",ps02,";
  StartScene();
  BuildFlatBoard(7, 3, 7);
  for (int32_t icon = 0; icon < 7; ++icon) ASSERT_TRUE(PlayIcon(icon));
  Settle();
  ASSERT_TRUE(MenuManager::InGameLose());
  GameButton* undo = ups().lostUndoButtons[1];
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->gameObject().activeInHierarchy());
  Tap(undo->transform().position().XY());
  Settle();
  EXPECT_FALSE(GameLoseManager::InGameLost());
  EXPECT_FALSE(MenuManager::InGameLose());
  EXPECT_FALSE(MenuManager::InMenu());
  EXPECT_EQ(hand().HandFullness(), 6);
  EXPECT_TRUE(PlayIcon(0)) << "play goes on";
}

}  // namespace
}  // namespace game::testing
