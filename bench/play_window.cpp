// A frame of play on a full board (8 x 8 x 5 layers) with tiles in flight, drawn through the SDL
// renderer: update, draw collection and submission (the software rasteriser's flush is timed
// apart). Needs DISPLAY (run under Xvfb). Prints the median and p99 of 1,500 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Startup.h"
#include "engine/Audio.h"
#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/display/TileDisplay.h"
#include "game/play/BoardBuilder.h"
#include "game/board/PuzzleData.h"
#include "game/scene/PlayScene.h"
#include "game/scene/ProcessState.h"
#include "sdk/saving/MapSaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

game::PuzzleData FullBoard() {
  game::PuzzleData p(8, 8, 5);
  p.iconVarianceCount = 12;
  for (int z = 0; z < 5; ++z) {
    const int n = z % 2 == 1 ? 7 : 8;  // odd layers sit between the cells below
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) p.tilePositions.push_back({x, y, z});
    }
  }
  while (p.tilePositions.size() % 3 != 0) p.tilePositions.pop_back();
  return p;
}

void BM_PlayFrameWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under Xvfb");
    return;
  }
  engine::FontId iconFont = 0;
  if (!tilestack::LoadFonts(iconFont)) {
    state.SkipWithError("fonts missing");
    return;
  }
  engine::Audio::SetBackend(std::make_unique<engine::SilentAudioBackend>());
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MapSaveBridge>());
  engine::Scene scene;
  engine::SdlPlatform window;
  engine::PlatformConfig config;
  config.vsync = false;
  if (!window.Init(config, scene)) {
    state.SkipWithError("no window");
    return;
  }
  game::PlaySceneOptions options;
  options.iconFont = iconFont;
  options.sound = false;
  auto play = game::PlayScene::Build(scene, options);
  scene.Frame(1.0 / 60);
  play->boardBuilder->ClearBoard();
  play->boardBuilder->ClearHand();
  play->boardBuilder->BuildBoard(FullBoard(), 0);
  engine::DrawList list;
  std::vector<double> frames;
  int frame = 0;
  double update = 0, collect = 0, submit = 0;
  for (auto _ : state) {
    // Every 12th frame a press on an uncovered tile sends one flying into the hand.
    if (frame % 12 == 0) {
      for (const auto& [p, tile] : play->boardBuilder->BoardDisplay()) {
        if (!play->boardBuilder->Board().Exposed(p)) continue;
        scene.input().PushPointerDown(scene.camera().WorldToScreenPoint(tile.Display->transform().position().XY()));
        break;
      }
    } else if (frame % 12 == 1) {
      scene.input().PushPointerUp(scene.input().PointerPosition());
    }
    if (frame % 240 == 239) {  // keep the board full
      play->boardBuilder->ClearBoard();
      play->boardBuilder->ClearHand();
      play->boardBuilder->BuildBoard(FullBoard(), 0);
    }
    const auto t0 = std::chrono::steady_clock::now();
    scene.Frame(1.0 / 60);
    const auto t1 = std::chrono::steady_clock::now();
    list.Clear();
    scene.CollectDraws(list);
    list.Sort();
    const auto t2 = std::chrono::steady_clock::now();
    window.Submit(list, scene.camera());
    const auto t3 = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double, std::micro>(t3 - t0).count());
    update += std::chrono::duration<double, std::micro>(t1 - t0).count();
    collect += std::chrono::duration<double, std::micro>(t2 - t1).count();
    submit += std::chrono::duration<double, std::micro>(t3 - t2).count();
    state.PauseTiming();
    window.Flip();
    state.ResumeTiming();
    ++frame;
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p99_us"] = frames[frames.size() * 99 / 100];
    state.counters["items"] = static_cast<double>(list.items.size());
    const double n = static_cast<double>(frames.size());
    state.counters["update_us"] = update / n;
    state.counters["collect_us"] = collect / n;
    state.counters["submit_us"] = submit / n;
  }
  play.reset();
  game::ResetProcessStateKeepingStore();
  window.Shutdown();
  QIV::Saving::QIVSave::Reset();
}
BENCHMARK(BM_PlayFrameWindow)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
