// The collection screen on the real database (SQLite in a temporary data directory):
//   BM_OpenCollection     Open(): every cell's look and badge from its unlock record, the count,
//                         the grid refitted, the screen put on the stack, plus the frame that
//                         starts its slide.                                        target <= 4 ms
//   BM_CollectionFrame    one headless frame (update + draw submission) with the screen open and
//                         a card opened and closed now and then.                target p99 <= 2 ms
// Each reports p50/p99 (and max) over every sample as counters; times are per sample, in ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/GameBench.h"
#include "app/Startup.h"
#include "engine/Audio.h"
#include "engine/AudioBackend.h"
#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/storage/StoredSettings.h"
#include "game/capsules/CollectionDisplay.h"
#include "game/capsules/CollectionTileUI.h"
#include "game/scene/PlayScene.h"
#include "engine/ProcessState.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

using Clock = std::chrono::steady_clock;
using QIV::Saving::QIVSave;

engine::FontId gIconFont = 0;

using tilestack::bench::Ms;
using tilestack::bench::ReportPercentiles;

struct Game {
  engine::Scene scene;
  std::unique_ptr<game::PlayScene> play;
  engine::HeadlessPlatform platform;
  engine::DrawList list;

  Game() {
    engine::ResetProcessState(engine::KeepStore::Yes);
    game::PlaySceneOptions options;
    options.iconFont = gIconFont;
    options.sound = false;
    play = game::PlayScene::Build(scene, options);
    platform.SetKeepFrames(false);
    engine::PlatformConfig config;
    platform.Init(config, scene);
    Frames(150);
  }
  ~Game() { engine::ResetProcessState(engine::KeepStore::Yes); }
  void Frame() {
    scene.Frame(1.0 / 60);
    list.Clear();
    scene.CollectDraws(list);
    list.Sort();
    platform.Present(list, scene.camera());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  game::CollectionDisplay& display() { return *play->collectionDisplay; }
};

void BM_OpenCollection(benchmark::State& state) {
  Game g;
  std::vector<double> samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.display().Open();
    g.Frame();
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
    g.display().Close();
    g.Frames(30);  // slid out and hidden
  }
  state.counters["cells"] = static_cast<double>(g.display().Tiles().size());
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_OpenCollection)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_CollectionFrame(benchmark::State& state) {
  Game g;
  g.display().Open();
  g.Frames(60);
  std::vector<double> samples;
  samples.reserve(20000);
  int frame = 0;
  const int cells = static_cast<int>(g.display().Tiles().size());
  for (auto _ : state) {
    // A card opens every second and the next touch closes it half a second later: the lift, the
    // card's puff and the return are in most of the sampled frames.
    const int phase = ++frame % 60;
    if (phase == 0) g.display().PressButton((frame / 60) % cells);
    if (phase == 30) g.display().CloseActiveOpen();
    const auto t0 = Clock::now();
    g.Frame();
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
  }
  state.counters["draw_items"] = static_cast<double>(g.list.items.size());
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_CollectionFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10000);

}  // namespace

int main(int argc, char** argv) { return tilestack::bench::RunGameBenchmarks(argc, argv, "collection", gIconFont); }
