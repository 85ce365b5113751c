// The playable game on its real database (SQLite in a temporary data directory):
//   BM_Tap         the frame that handles one press: tile off the board, exposures, into the hand,
//                  board and hand records saved.            target p50 <= 1 ms, p99 <= 3 ms
//   BM_IdleFrame   the same scene's frame without a press (the baseline inside BM_Tap)
//   BM_BuildLevel  CreateNewPuzzle: shape, dealing, displays from the pool, layout, save.  <= 3 ms
//                  (/0 the first hundred levels in turn, /1 the largest board of the first thousand)
//   BM_BuildLevelWinnableDeals  the same with winnable deals (each deal solved, re-dealt until
//                  one is proven winnable).                                          p50 <= 3 ms
//   BM_PlayFrame   one headless frame (update + draw submission) on a full board while tiles pop in
//                  and fly to the hand, with real animation lengths.                    p99 <= 2 ms
//   BM_PlayFrameWithoutRefit  the same without fitting the screen again every frame: the refit
//                  adds at most 10 % to BM_PlayFrame
//   BM_Refit       one refit of the whole play screen
// Each reports p50/p99 (and max) over every sample as counters; times are per sample, in ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/GameBench.h"
#include "app/Startup.h"
#include "app/tools/Autoplayer.h"
#include "engine/Audio.h"
#include "engine/AudioBackend.h"
#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/storage/StoredSettings.h"
#include "game/display/TileDisplay.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/scene/PlayScene.h"
#include "engine/ProcessState.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

using Clock = std::chrono::steady_clock;
using QIV::Saving::QIVSave;

engine::FontId gIconFont = 0;

using tilestack::bench::Ms;
using tilestack::bench::ReportPercentiles;

// The real play scene, started (first frame restores or builds a level) and settled.
struct Game {
  engine::Scene scene;
  std::unique_ptr<game::PlayScene> play;
  std::unique_ptr<tilestack::Autoplayer> bot;

  explicit Game(bool fastAnimations) {
    engine::ResetProcessState(engine::KeepStore::Yes);
    game::PlaySceneOptions options;
    options.iconFont = gIconFont;
    options.sound = false;
    options.fastAnimations = fastAnimations;
    play = game::PlayScene::Build(scene, options);
    bot = std::make_unique<tilestack::Autoplayer>(scene, *play, tilestack::AutoplayStrategy::Greedy, 7);
    Frames(150);
  }
  ~Game() { engine::ResetProcessState(engine::KeepStore::Yes); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(1.0 / 60);
  }
  game::BoardBuilder& builder() { return *play->boardBuilder; }
  game::BoardInput& hand() { return *play->boardInput; }

  // A fresh level once the current one is won, lost, nearly used up, or the hand is crowded.
  void KeepPlayable(size_t minTiles, int maxHand) {
    const bool stale = game::MenuManager::InMenu() || game::GameLoseManager::InGameLost() ||
                       builder().BoardDisplay().size() < minTiles || hand().HandFullness() > maxHand;
    if (!stale) return;
    if (game::GameLoseManager::InGameLost()) play->gameLoseManager->UndoGameOverScreen();
    if (game::MenuManager::InMenu()) play->menuManager->CloseMenu();
    builder().CreateNewPuzzle(0);
    Frames(150);
  }

  // Queues a press on the bot's choice of free tile; false when none.
  bool QueuePress(engine::Vec2& at) {
    const int choice = bot->ChooseTile();
    if (choice < 0) return false;
    const auto& tile = builder().BoardDisplay()[static_cast<size_t>(choice)].second;
    at = scene.camera().WorldToScreenPoint(tile.Display->transform().position().XY());
    scene.input().PushPointerDown(at);
    return true;
  }
};

// The level with the most tiles among the first thousand (found once, by building them).
int32_t LargestLevel(Game& g, size_t& tiles) {
  static int32_t best = -1;
  static size_t most = 0;
  if (best < 0) {
    for (int32_t level = 0; level < 1000; ++level) {
      QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, level);
      g.builder().CreateNewPuzzle(0);
      if (g.builder().BoardDisplay().size() > most) {
        most = g.builder().BoardDisplay().size();
        best = level;
      }
    }
  }
  tiles = most;
  return best;
}

void BM_Tap(benchmark::State& state) {
  Game g(true);
  std::vector<double> samples;
  samples.reserve(20000);
  for (auto _ : state) {
    g.KeepPlayable(12, 4);
    engine::Vec2 at;
    if (!g.QueuePress(at)) {
      state.SkipWithError("no free tile");
      break;
    }
    const size_t before = g.builder().BoardDisplay().size();
    const auto t0 = Clock::now();
    g.scene.Frame(1.0 / 60);
    const double ms = Ms(Clock::now() - t0);
    if (g.builder().BoardDisplay().size() != before - 1 &&
        !(game::MenuManager::InMenu() && g.builder().BoardDisplay().empty())) {
      state.SkipWithError("the press did not take a tile");
      break;
    }
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
    g.scene.input().PushPointerUp(at);
    g.Frames(3);
  }
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_Tap)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

void BM_IdleFrame(benchmark::State& state) {
  Game g(true);
  std::vector<double> samples;
  samples.reserve(20000);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.scene.Frame(1.0 / 60);
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
  }
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_IdleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

// Arg 0: the shapes of the first hundred levels in turn; arg 1: the largest board of the first
// thousand levels, again and again.
void BuildLevels(benchmark::State& state, bool winnableDeals) {
  Game g(true);
  g.builder().winnableDeals = winnableDeals;
  size_t largest = 0;
  const int32_t big = state.range(0) == 1 ? LargestLevel(g, largest) : -1;
  std::vector<double> samples;
  samples.reserve(4000);
  size_t tiles = 0, most = 0;
  int32_t level = 0;
  for (auto _ : state) {
    QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, big >= 0 ? big : level);
    level = (level + 1) % 100;
    const auto t0 = Clock::now();
    g.builder().CreateNewPuzzle(0);
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
    tiles += g.builder().BoardDisplay().size();
    most = std::max(most, g.builder().BoardDisplay().size());
    g.Frames(2);
  }
  state.counters["tiles_avg"] = static_cast<double>(tiles) / static_cast<double>(std::max<size_t>(samples.size(), 1));
  state.counters["tiles_max"] = static_cast<double>(most);
  ReportPercentiles(state, samples);
}
void BM_BuildLevel(benchmark::State& state) { BuildLevels(state, false); }
BENCHMARK(BM_BuildLevel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);
// The same with winnable deals: every deal is solved, and re-dealt until one is proven winnable.
void BM_BuildLevelWinnableDeals(benchmark::State& state) { BuildLevels(state, true); }
BENCHMARK(BM_BuildLevelWinnableDeals)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

// refit: the screen is fitted again every frame, as the game runs; without it only when the
// aspect changes (the figure the refit is measured against).
void PlayFrames(benchmark::State& state, bool refit) {
  Game g(false);
  g.play->aspectRatioManager->constantUpdate = refit;
  engine::HeadlessPlatform platform;
  platform.SetKeepFrames(false);
  engine::PlatformConfig config;
  platform.Init(config, g.scene);
  engine::DrawList list;
  std::vector<double> samples;
  samples.reserve(20000);
  // The largest board of the first thousand levels, so "full" means as many tiles as play sees.
  size_t full = 0;
  const int32_t bigLevel = LargestLevel(g, full);
  QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, bigLevel);
  g.builder().CreateNewPuzzle(0);
  int frame = 0;
  engine::Vec2 pressed{};
  bool down = false;
  double flying = 0;
  for (auto _ : state) {
    // Back to a full board when a sixth of it is gone (the rebuild pops every tile in again).
    if (g.builder().BoardDisplay().size() < full * 5 / 6 || game::GameLoseManager::InGameLost() ||
        game::MenuManager::InMenu() || g.hand().HandFullness() > 4) {
      if (game::GameLoseManager::InGameLost()) g.play->gameLoseManager->UndoGameOverScreen();
      if (game::MenuManager::InMenu()) g.play->menuManager->CloseMenu();
      g.builder().CreateNewPuzzle(0);
    }
    // A press every sixth frame: a tile is nearly always in flight to the hand.
    if (down) {
      g.scene.input().PushPointerUp(pressed);
      down = false;
    } else if (++frame % 6 == 0) {
      down = g.QueuePress(pressed);
    }
    const auto t0 = Clock::now();
    g.scene.Frame(1.0 / 60);
    list.Clear();
    g.scene.CollectDraws(list);
    list.Sort();
    platform.Present(list, g.scene.camera());
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
    flying += static_cast<double>(g.scene.routines().RunningCount());
  }
  state.counters["full_board_tiles"] = static_cast<double>(full);
  state.counters["routines_avg"] = flying / static_cast<double>(std::max<size_t>(samples.size(), 1));
  state.counters["draw_items"] = static_cast<double>(list.items.size());
  ReportPercentiles(state, samples);
}
void BM_PlayFrame(benchmark::State& state) { PlayFrames(state, true); }
BENCHMARK(BM_PlayFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10000);
void BM_PlayFrameWithoutRefit(benchmark::State& state) { PlayFrames(state, false); }
BENCHMARK(BM_PlayFrameWithoutRefit)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10000);

// One whole refit of the play screen (camera, bars, hand, board, screens over the board).
void BM_Refit(benchmark::State& state) {
  Game g(true);
  std::vector<double> samples;
  samples.reserve(20000);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.play->aspectRatioManager->UpdateAspectRatio();
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
  }
  state.counters["registered"] = static_cast<double>(QIV::EngineHelpers::AspectRatioManager::RegisteredCount());
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_Refit)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

int main(int argc, char** argv) { return tilestack::bench::RunGameBenchmarks(argc, argv, "play", gIconFont); }
