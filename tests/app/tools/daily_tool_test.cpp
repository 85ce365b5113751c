// The puzzle of the day: the same bytes from the program whatever its data directory holds and
// whatever state the shared generator is in, a new board on another date, every board proven
// winnable again by the solver with a far larger budget, and one line for a date that is none.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/support/Process.h"
#include "engine/Random.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "game/solver/DealSolver.h"
#include "game/solver/SolverBoard.h"

namespace {

using testsupport::RunProgram;
using testsupport::TempDir;

const std::string kBin = TILESTACK_BINARY;

TEST(DailyTool, TwoDataDirectoriesPrintTheSameBoardByteForByte) {
  TempDir fresh, played;
  // One data directory has a game in it: a level far on and a stored board of its own.
  ASSERT_EQ(RunProgram({kBin, "--data-dir", played.path(), "save", "set", "KM_CurrentLevel", "250", "--type", "int"})
                .status,
            0);
  const auto run = [](const std::string& dir, const std::string& date) {
    return RunProgram({kBin, "--data-dir", dir, "daily", "--date", date});
  };
  const testsupport::RunResult a = run(fresh.path(), "2027-01-04");
  const testsupport::RunResult b = run(played.path(), "2027-01-04");
  ASSERT_EQ(a.status, 0) << a.output;
  EXPECT_EQ(a.output, b.output);
  EXPECT_NE(a.output.find("Daily puzzle 2027-01-04: the shape of level "), std::string::npos) << a.output;
  EXPECT_NE(a.output.find("PuzzleData:\n{"), std::string::npos) << "printed as shape --level prints a level";
  EXPECT_NE(a.output.find("\"date\":\"2027-01-04\""), std::string::npos);
  EXPECT_NE(run(fresh.path(), "2027-01-05").output, a.output) << "another day, another board";
}

TEST(DailyTool, ADateThatIsNoneIsOneLineAndExitTwo) {
  for (const char* bad : {"2027-02-29", "2027-13-01", "2027-1-4", "1999-12-31", "today", "2027-01-04x"}) {
    const testsupport::RunResult r = RunProgram({kBin, "daily", "--date", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << bad << ": " << r.output;
  }
  EXPECT_EQ(RunProgram({kBin, "daily", "--date", "2028-02-29"}).status, 0) << "a leap day is a date";
}

TEST(DailyPuzzle, TheBoardComesFromTheDateAloneAndIsWinnable) {
  const game::PuzzleTemplateSet set = game::PuzzleTemplateSet::Load();
  const game::PuzzleBuilder builder(set);
  std::set<std::vector<int32_t>> boards;
  game::DealSolver solver;
  for (int day = 1; day <= 28; day += 3) {
    const game::DailyDate date{2027, 3, day};
    engine::Random::InitState(day * 7919);  // whatever the game drew before
    const game::DailyBoard first = game::DailyPuzzle::Make(builder, date);
    engine::Random::InitState(-day);
    const game::DailyBoard again = game::DailyPuzzle::Make(builder, date);
    EXPECT_EQ(first.ids, again.ids) << date.Text();
    EXPECT_EQ(first.puzzle.tilePositions, again.puzzle.tilePositions) << date.Text();
    EXPECT_LE(*std::max_element(first.ids.begin(), first.ids.end()), game::DailyPuzzle::MAX_ICONS - 1);
    const game::SolveResult r = solver.Solve(game::SolverBoard::FromDeal(first.puzzle, first.ids), {});
    EXPECT_EQ(r.answer, game::SolveAnswer::Winnable) << date.Text();
    boards.insert(first.ids);
  }
  EXPECT_GT(boards.size(), 5u) << "the dates give different boards";
}

}  // namespace
