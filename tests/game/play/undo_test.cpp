// Taking moves back on the real play scene: the save after an undo is the save before the move, a
// triple's tiles come back, a loss goes away, a win stays, and the log lives exactly as long as
// the level's moves (a restart keeps it, a continue or a new level ends it).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/display/TileDisplay.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/play/MoveLog.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;
using Refusal = BoardInput::UndoRefusal;

class UndoTest : public HeadlessGame {
 protected:
  struct Saved {
    std::string board, hand;
    bool operator==(const Saved&) const = default;
  };
  static Saved Save() {
    return {QIVSave::LoadString("KM_BoardTrie", ""), QIVSave::LoadString(BoardInput::HandSaveKey, "")};
  }
  void PlayIcons(std::initializer_list<int32_t> icons) {
    for (int32_t icon : icons) ASSERT_TRUE(PlayIcon(icon)) << "icon " << icon;
  }
  Refusal Undo() {
    const Refusal r = hand().UndoLastMove();
    Step(2);
    return r;
  }
};

TEST_F(UndoTest, APlainTakeFliesBackAndTheSaveIsAsBeforeTheMove) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  PlayIcons({0, 1});
  const Saved before = Save();
  const BoardPosition p = builder().BoardDisplay().front().first;
  const int32_t icon = builder().BoardDisplay().front().second.Data.TileIconId;
  ASSERT_TRUE(Play(p).taken);
  EXPECT_EQ(hand().Moves().Size(), 3u);
  ASSERT_EQ(Undo(), Refusal::None);
  EXPECT_EQ(Save(), before);
  EXPECT_EQ(hand().Moves().Size(), 2u);
  EXPECT_EQ(QIVSave::LoadString(MoveLog::SAVE_KEY, "").substr(0, 1), "[");
  Settle();
  const BoardBuilder::Entry* back = Find(p);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->second.Data.TileIconId, icon);
  EXPECT_EQ(back->second.Display->transform().parent(), builder().tileMasterHolder);
  const engine::Vec3 at = back->second.Display->transform().localPosition;
  EXPECT_NEAR(at.x, builder().LayoutPosition(p).x, 1e-3f);
  EXPECT_NEAR(at.y, builder().LayoutPosition(p).y, 1e-3f);
  EXPECT_TRUE(back->second.Display->Exposed());
  // Further back while moves last, then nothing.
  ASSERT_EQ(Undo(), Refusal::None);
  ASSERT_EQ(Undo(), Refusal::None);
  EXPECT_TRUE(HandIcons().empty());
  EXPECT_EQ(Undo(), Refusal::NothingToUndo);
  EXPECT_EQ(builder().BoardDisplay().size(), 21u);
}

TEST_F(UndoTest, ATripleGivesItsTwoTilesBackAndTheWinIsEarnedOnce) {
  auto winWith = [this](bool undoTheTriple) {
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    StartScene();
    BuildFlatBoard(6, 1, 2);
    PlayIcons({0, 1, 0});
    const Saved before = Save();
    const auto keys = HandKeys();
    ASSERT_TRUE(PlayIcon(0));  // the triple
    if (undoTheTriple) {
      ASSERT_EQ(Undo(), Refusal::None);
      EXPECT_EQ(Save(), before);
      WaitForPlayOuts();
      EXPECT_EQ(HandKeys(), keys) << "the two matched tiles are back, in their places";
      EXPECT_EQ(BoardIconCounts()[0], 1);
      ASSERT_TRUE(PlayIcon(0));
    }
    PlayIcons({1, 1});
    ASSERT_TRUE(MenuManager::InGameWin());
    EXPECT_EQ(Undo(), Refusal::Won) << "a won level is counted and reported";
  };
  winWith(false);
  const std::string straight = QIVSave::LoadString("KM_GachaEarnSaveData", "");
  const int level = QIVSave::LoadInt("KM_CurrentLevel", -1);
  StopScene();
  winWith(true);
  EXPECT_EQ(QIVSave::LoadString("KM_GachaEarnSaveData", ""), straight);
  EXPECT_EQ(QIVSave::LoadInt("KM_CurrentLevel", -1), level);
}

TEST_F(UndoTest, ALostHandCanBeUndoneAndThePromptGoesAway) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  PlayIcons({0, 1, 2, 3, 4, 5});
  const Saved before = Save();
  ASSERT_TRUE(PlayIcon(6));
  ASSERT_TRUE(GameLoseManager::InGameLost());
  ASSERT_EQ(Undo(), Refusal::None);
  EXPECT_FALSE(GameLoseManager::InGameLost());
  EXPECT_EQ(Save(), before);
  EXPECT_EQ(hand().HandFullness(), 6);
  EXPECT_TRUE(PlayIcon(0)) << "play goes on";
}

TEST_F(UndoTest, AContinueStartsTheLogAgain) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  PlayIcons({0, 1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(GameLoseManager::InGameLost());
  hand().FreeUpHandCheat();
  Settle();
  EXPECT_FALSE(GameLoseManager::InGameLost());
  EXPECT_TRUE(hand().Moves().Empty());
  EXPECT_EQ(hand().CanUndo(), Refusal::NothingToUndo);
  ASSERT_TRUE(PlayIcon(HandIcons().front()));
  EXPECT_EQ(hand().Moves().Size(), 1u);
}

TEST_F(UndoTest, ARestartKeepsTheLogAndANewLevelEndsIt) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  const Saved start = Save();
  PlayIcons({0, 1, 0, 0});
  RestartScene();
  ASSERT_EQ(hand().Moves().Size(), 4u);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Undo(), Refusal::None) << i;
  EXPECT_EQ(Save(), start);
  PlayIcons({2});
  builder().CreateNewPuzzle(0);
  Settle();
  EXPECT_TRUE(hand().Moves().Empty());
  EXPECT_EQ(QIVSave::LoadString(MoveLog::SAVE_KEY, ""), "[]");
}

// Writes as storage sees them, once switched on.
class JournalBridge : public QIV::Saving::MemorySaveBridge {
 public:
  std::vector<std::string> log;
  bool on = false;
  void BeginTransaction() override {
    if (on) log.push_back("begin");
  }
  bool CommitTransaction() override {
    if (on) log.push_back("commit");
    return true;
  }
  bool SaveString(const std::string& k, const std::string& v) override {
    if (on) log.push_back(k);
    return MemorySaveBridge::SaveString(k, v);
  }
  bool SaveInt(const std::string& k, int32_t v) override {
    if (on) log.push_back(k);
    return MemorySaveBridge::SaveInt(k, v);
  }
};

TEST_F(UndoTest, AnUndoIsOneCommitOfBoardHandAndLog) {
  auto bridge = std::make_unique<JournalBridge>();
  JournalBridge& journal = *bridge;
  QIVSave::UseBridge(std::move(bridge));
  StartScene();
  BuildFlatBoard(7, 3, 7);
  PlayIcons({0, 1});
  journal.on = true;
  ASSERT_EQ(hand().UndoLastMove(), Refusal::None);
  journal.on = false;
  ASSERT_GE(journal.log.size(), 5u);
  EXPECT_EQ(journal.log.front(), "begin");
  EXPECT_EQ(journal.log.back(), "commit");
  EXPECT_EQ(std::count(journal.log.begin(), journal.log.end(), "commit"), 1);
  for (const char* key : {"KM_BoardTrie", "KM_HandData", MoveLog::SAVE_KEY}) {
    EXPECT_NE(std::find(journal.log.begin(), journal.log.end(), key), journal.log.end()) << key;
  }
}

TEST_F(UndoTest, AStoredLogThatDoesNotFitTheBoardIsDropped) {
  StartScene();
  BuildFlatBoard(7, 3, 7);
  PlayIcons({0});
  // A cell that still holds a tile.
  const int32_t held = builder().Board().Index3Dto1D(builder().BoardDisplay().front().first);
  QIVSave::SaveString(MoveLog::SAVE_KEY, "[[" + std::to_string(held) + ",0]]");
  RestartScene();
  EXPECT_TRUE(hand().Moves().Empty());
  EXPECT_EQ(hand().UndoLastMove(), Refusal::NothingToUndo);
}

}  // namespace
}  // namespace game::testing
