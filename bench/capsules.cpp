// Capsule opening in the real play scene on its real database (SQLite in a temporary directory):
//   BM_UnlockAndOpenGacha  a claim's opening: the rarity and icon draw, the unlock record, the
//                          most-recent-unlock pair, the opening record, the collection count (one
//                          read per catalogue entry), the lifetime counters and their once-markers,
//                          committed in the claim's transaction.              target p99 <= 3 ms
//   BM_CapsuleFrame        one headless frame (update, draw submission, present) while openings
//                          roll in, are cranked and revealed, with particles.  target p99 <= 2 ms
//   BM_BakeCapsuleArt      the machine, crank and capsule drawn into their one texture, as at
//                          start-up on the asset worker (it lengthens the wait for the first frame)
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
#include "game/art/CapsuleArt.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/scene/PlayScene.h"
#include "engine/ProcessState.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

using Clock = std::chrono::steady_clock;
using QIV::Saving::QIVSave;
using Phase = game::GachaOpenManager::Phase;

engine::FontId gIconFont = 0;

using tilestack::bench::Ms;
using tilestack::bench::ReportPercentiles;

struct Game {
  engine::Scene scene;
  std::unique_ptr<game::PlayScene> play;
  Game() {
    engine::ResetProcessState(engine::KeepStore::Yes);
    game::PlaySceneOptions options;
    options.iconFont = gIconFont;
    options.sound = false;
    play = game::PlayScene::Build(scene, options);
    Frames(150);
  }
  ~Game() { engine::ResetProcessState(engine::KeepStore::Yes); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(1.0 / 60);
  }
  game::GachaOpenManager& gacha() { return *play->gachaOpenManager; }
};

void BM_UnlockAndOpenGacha(benchmark::State& state) {
  Game g;
  std::vector<double> samples;
  samples.reserve(4096);
  int machine = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      QIVSave::Transaction claim;
      g.gacha().UnlockAndOpenGacha(static_cast<game::GachaMachineRarity>(machine++ % 3));
    }
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
    g.gacha().CloseGachaRoutine();
    g.Frames(1);
  }
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_UnlockAndOpenGacha)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_CapsuleFrame(benchmark::State& state) {
  Game g;
  engine::HeadlessPlatform platform;
  platform.SetKeepFrames(false);
  engine::PlatformConfig config;
  platform.Init(config, g.scene);
  engine::DrawList list;
  std::vector<double> samples;
  samples.reserve(20000);
  int frame = 0, revealedFor = 0, machine = 2;
  double particles = 0;
  bool down = false;
  for (auto _ : state) {
    // Untimed between frames: a new opening when none runs, a press every 20 frames while the
    // crank takes them, a close after three seconds of the result (its particles still in the air).
    game::GachaOpenManager& gacha = g.gacha();
    if (gacha.CurrentPhase() == Phase::Idle) {
      QIVSave::Transaction claim;
      gacha.UnlockAndOpenGacha(static_cast<game::GachaMachineRarity>(machine++ % 3));
      revealedFor = 0;
    }
    const engine::Vec2 at{270, 480};
    if (down) {
      g.scene.input().PushPointerUp(at);
      down = false;
    } else if (gacha.CurrentPhase() == Phase::Cranking && ++frame % 20 == 0) {
      g.scene.input().PushPointerDown(at);
      down = true;
    }
    if (gacha.CurrentPhase() == Phase::Revealed && ++revealedFor > 180) gacha.CloseGachaRoutine();
    const auto t0 = Clock::now();
    g.scene.Frame(1.0 / 60);
    list.Clear();
    g.scene.CollectDraws(list);
    list.Sort();
    platform.Present(list, g.scene.camera());
    const double ms = Ms(Clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    samples.push_back(ms);
    particles += static_cast<double>(list.indices.size());
  }
  ReportPercentiles(state, samples);
  state.counters["openings"] = machine - 2;
  state.counters["indices_per_frame"] = particles / static_cast<double>(samples.size());
}
BENCHMARK(BM_CapsuleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10000);

void BM_BakeCapsuleArt(benchmark::State& state) {
  game::CapsuleArt art;
  for (auto _ : state) art.Bake();
  benchmark::DoNotOptimize(art.Texture());
}
BENCHMARK(BM_BakeCapsuleArt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tilestack::bench::RunGameBenchmarks(argc, argv, "capsules", gIconFont); }
