// The power-ups on the real play scene and database (SQLite in a temporary data directory), on the
// board with the most tiles among the first thousand levels:
//   BM_Hint             a hint press from positions 0..39 greedy moves into the level: the exact
//                       solver within its budget, the greedy fallback, the tile's wiggle started.
//                       target p99 <= 20 ms
//   BM_ShuffleWinnable  a shuffle with winnable deals on: deals until the solver proves the
//                       position winnable (the board builder's budget), tiles regrown, board saved.
//                       target p99 <= 50 ms
//   BM_Undo             taking back the last move (a greedy move made just before, untimed): tile
//                       back on the board, hand, log, one commit.          target p99 <= 1 ms
// Each reports p50/p99/max over every sample as counters; times are per sample, in ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/tools/Autoplayer.h"
#include "bench/support/GameBench.h"
#include "engine/Scene.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/powerups/PowerUps.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/scene/PlayScene.h"
#include "engine/ProcessState.h"
#include "sdk/saving/QIVSave.h"

namespace {

using Clock = std::chrono::steady_clock;
using QIV::Saving::QIVSave;
using tilestack::bench::Ms;
using tilestack::bench::ReportPercentiles;

engine::FontId gIconFont = 0;

struct Game {
  engine::Scene scene;
  std::unique_ptr<game::PlayScene> play;
  std::unique_ptr<tilestack::Autoplayer> bot;
  int32_t largest = -1;
  size_t largestTiles = 0;

  Game() {
    engine::ResetProcessState(engine::KeepStore::Yes);
    game::PlaySceneOptions options;
    options.iconFont = gIconFont;
    options.sound = false;
    options.fastAnimations = true;
    play = game::PlayScene::Build(scene, options);
    bot = std::make_unique<tilestack::Autoplayer>(scene, *play, tilestack::AutoplayStrategy::Greedy, 7);
    Frames(150);
    size_t most = 0;
    for (int32_t level = 0; level < 1000; ++level) {
      QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, level);
      builder().CreateNewPuzzle(0);
      if (builder().BoardDisplay().size() > most) {
        most = builder().BoardDisplay().size();
        largest = level;
      }
    }
    QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, largest);
    largestTiles = most;
  }
  ~Game() { engine::ResetProcessState(engine::KeepStore::Yes); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(1.0 / 60);
  }
  game::BoardBuilder& builder() { return *play->boardBuilder; }
  game::BoardInput& hand() { return *play->boardInput; }
  game::PowerUps& powerUps() { return *play->powerUps; }

  // A fresh deal of the largest level, played `moves` greedy moves in (fewer if it ends first).
  void Deal(int moves) {
    if (game::GameLoseManager::InGameLost()) play->gameLoseManager->UndoGameOverScreen();
    if (game::MenuManager::InMenu()) play->menuManager->CloseMenu();
    QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, largest);
    builder().CreateNewPuzzle(0);
    Frames(20);
    for (int i = 0; i < moves && MoveGreedily(); ++i) {
    }
    Frames(3);
  }
  bool MoveGreedily() {
    if (game::GameLoseManager::InGameLost() || game::MenuManager::InMenu()) return false;
    const int choice = bot->ChooseTile();
    if (choice < 0) return false;
    return hand().ExecuteMove(builder().BoardDisplay()[static_cast<size_t>(choice)].first).taken &&
           !game::GameLoseManager::InGameLost() && !game::MenuManager::InMenu();
  }
};

void BM_Hint(benchmark::State& state) {
  Game g;
  std::vector<double> samples;
  int sample = 0, winning = 0, noWin = 0, guess = 0;
  for (auto _ : state) {
    g.Deal(sample++ % 40);
    g.powerUps().RefillForNewLevel();
    const auto t0 = Clock::now();
    g.powerUps().Use(game::PowerUp::Hint);
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
    switch (g.powerUps().LastHint().kind) {
      case game::HintSearch::Kind::Winning: ++winning; break;
      case game::HintSearch::Kind::NoWinningMove: ++noWin; break;
      case game::HintSearch::Kind::BestGuess: ++guess; break;
      case game::HintSearch::Kind::NothingFree: break;
    }
  }
  const double n = std::max(1.0, static_cast<double>(samples.size()));
  state.counters["winning_pct"] = 100.0 * winning / n;
  state.counters["no_win_pct"] = 100.0 * noWin / n;
  state.counters["greedy_pct"] = 100.0 * guess / n;
  state.counters["tiles"] = static_cast<double>(g.largestTiles);
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_Hint)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_ShuffleWinnable(benchmark::State& state) {
  Game g;
  g.builder().winnableDeals = true;
  std::vector<double> samples;
  int sample = 0;
  for (auto _ : state) {
    g.Deal(sample++ % 40);
    g.powerUps().RefillForNewLevel();
    const auto t0 = Clock::now();
    const bool dealt = g.powerUps().Use(game::PowerUp::Shuffle);
    const double ms = Ms(Clock::now() - t0);
    if (!dealt) {
      state.SkipWithError("the shuffle did nothing");
      break;
    }
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
  }
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_ShuffleWinnable)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_Undo(benchmark::State& state) {
  Game g;
  g.Deal(0);
  std::vector<double> samples;
  int dealt = 0, refusedMoves = 0;
  for (auto _ : state) {
    if (g.hand().HandFullness() > 4 || g.builder().BoardDisplay().size() < 12) {
      g.Deal(0);
      ++dealt;
    }
    if (!g.MoveGreedily()) {
      ++refusedMoves;
      g.Deal(0);
      if (!g.MoveGreedily()) continue;
    }
    g.Frames(1);
    const auto t0 = Clock::now();
    const auto refused = g.hand().UndoLastMove();
    const double ms = Ms(Clock::now() - t0);
    if (refused != game::BoardInput::UndoRefusal::None) {
      state.SkipWithError("the undo was refused");
      break;
    }
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
    g.Frames(1);
    g.MoveGreedily();  // the level moves on between samples
  }
  state.counters["deals"] = dealt;
  state.counters["refused"] = refusedMoves;
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_Undo)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

int main(int argc, char** argv) { return tilestack::bench::RunGameBenchmarks(argc, argv, "powerups", gIconFont); }
