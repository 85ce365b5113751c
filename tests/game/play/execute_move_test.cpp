// The execute call on the real play scene: what each kind of move answers, and that a refused move
// changes nothing (board, hand, save).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/board/PuzzleData.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using Refusal = BoardInput::MoveOutcome::Refusal;
using QIV::Saving::QIVSave;

class ExecuteMoveTest : public HeadlessGame {
 public:
  using HeadlessGame::BuildFlatBoard;
  using HeadlessGame::Play;
  using HeadlessGame::PlayIcon;
  using HeadlessGame::Settle;
  using HeadlessGame::Tap;
  using HeadlessGame::play;
  // A free tile of that icon on the board (the first in the board's order).
  BoardPosition FreeOf(int32_t icon) const {
    for (const auto& [p, tile] : builder().BoardDisplay()) {
      if (tile.Data.TileIconId == icon && builder().Board().Exposed(p)) return p;
    }
    ADD_FAILURE() << "no free tile of icon " << icon;
    return {};
  }
  // Two layers: (0,0,1) covers both tiles of layer 0; one icon.
  void BuildCoveredBoard() {
    PuzzleData p(2, 1, 2);
    p.iconVarianceCount = 1;
    p.tilePositions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    builder().ClearBoard();
    builder().ClearHand();
    builder().BuildBoard(p, 0);
    Settle();
  }
};

struct MoveCase {
  std::string name;
  std::function<void(ExecuteMoveTest&)> setUp;
  std::function<BoardPosition(ExecuteMoveTest&)> target;
  bool taken, triple, won, lost;
  Refusal refusal;
};

class ExecuteMoveTable : public ExecuteMoveTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ExecuteMoveTable, AnswersWhatTheMoveDidAndARefusalChangesNothing) {
  const MoveCase& c = GetParam();
  StartScene();
  c.setUp(*this);
  const BoardPosition at = c.target(*this);
  const std::string boardBefore = QIVSave::LoadString("KM_BoardTrie", "");
  const auto handBefore = HandKeys();
  const BoardInput::MoveOutcome out = hand().ExecuteMove(at);
  EXPECT_EQ(out.taken, c.taken);
  EXPECT_EQ(out.triple, c.triple);
  EXPECT_EQ(out.won, c.won);
  EXPECT_EQ(out.lost, c.lost);
  EXPECT_EQ(out.refusal, c.refusal);
  if (!out.taken) {
    EXPECT_EQ(QIVSave::LoadString("KM_BoardTrie", ""), boardBefore);
    EXPECT_EQ(HandKeys(), handBefore);
  } else {
    EXPECT_FALSE(builder().Board().GetNode(at)->HasTile);
  }
  EXPECT_EQ(out.won, MenuManager::InGameWin());
  EXPECT_EQ(out.lost || c.name == "afterTheLoss", GameLoseManager::InGameLost());
}

void Flat(ExecuteMoveTest& t) { t.BuildFlatBoard(7, 3, 7); }
void PlayIcons(ExecuteMoveTest& t, std::initializer_list<int32_t> icons) {
  for (int32_t icon : icons) ASSERT_TRUE(t.PlayIcon(icon));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExecuteMoveTable,
    ::testing::Values(
        MoveCase{"plainTake", Flat, [](ExecuteMoveTest& g) { return g.FreeOf(0); }, true, false, false, false,
                 Refusal::None},
        MoveCase{"thirdOfAnIcon", [](ExecuteMoveTest& g) { Flat(g); PlayIcons(g, {0, 1, 0}); },
                 [](ExecuteMoveTest& g) { return g.FreeOf(0); }, true, true, false, false, Refusal::None},
        MoveCase{"lastTile", [](ExecuteMoveTest& g) { g.BuildFlatBoard(3, 1, 1); PlayIcons(g, {0, 0}); },
                 [](ExecuteMoveTest& g) { return g.FreeOf(0); }, true, true, true, false, Refusal::None},
        MoveCase{"seventhUnmatched", [](ExecuteMoveTest& g) { Flat(g); PlayIcons(g, {0, 1, 2, 3, 4, 5}); },
                 [](ExecuteMoveTest& g) { return g.FreeOf(6); }, true, false, false, true, Refusal::None},
        MoveCase{"afterTheLoss", [](ExecuteMoveTest& g) { Flat(g); PlayIcons(g, {0, 1, 2, 3, 4, 5, 6}); },
                 [](ExecuteMoveTest& g) { return g.FreeOf(0); }, false, false, false, false, Refusal::Blocked},
        MoveCase{"covered", [](ExecuteMoveTest& g) { g.BuildCoveredBoard(); },
                 [](ExecuteMoveTest&) { return BoardPosition{0, 0, 0}; }, false, false, false, false, Refusal::Covered},
        MoveCase{"alreadyTaken", [](ExecuteMoveTest& g) { Flat(g); ASSERT_TRUE(g.Play({0, 0, 0}).taken); },
                 [](ExecuteMoveTest&) { return BoardPosition{0, 0, 0}; }, false, false, false, false, Refusal::NoTile},
        MoveCase{"outsideTheBoard", Flat, [](ExecuteMoveTest&) { return BoardPosition{7, 0, 0}; }, false, false, false,
                 false, Refusal::NoTile},
        MoveCase{"underTheSettings",
                 [](ExecuteMoveTest& g) {
                   Flat(g);
                   g.Tap(g.play->settingsButton->transform().position().XY());
                   g.Settle();
                   ASSERT_TRUE(MenuManager::InMenu());
                 },
                 [](ExecuteMoveTest& g) { return g.FreeOf(0); }, false, false, false, false, Refusal::Blocked}),
    [](const ::testing::TestParamInfo<MoveCase>& test) { return test.param.name; });

}  // namespace
}  // namespace game::testing
