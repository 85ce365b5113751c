// The window's whole frame on the largest board (8 x 8 x 5 layers) while tiles move: the scene's
// update, draw collection, the cached layer's repaints, the drawing and the present, for each
// renderer. Wall and CPU time per frame (CPU over every thread of the process, so GL's rasteriser
// threads count), median and p99 over 1,500 frames; a tile is taken every 12 frames and the hand
// is emptied at four, so the game is never lost (the board is dealt again, untimed, when it runs low). BM_IdleWindow runs the real loop on the settled board for 10 s and
// reports the CPU it used. Needs DISPLAY (run under Xvfb).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/Startup.h"
#include "engine/Audio.h"
#include "engine/DrawList.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/art/IconAtlas.h"
#include "game/display/TileDisplay.h"
#include "game/display/TileLooks.h"
#include "game/display/TilePool.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/board/PuzzleData.h"
#include "game/scene/PlayAssets.h"
#include "game/scene/PlayScene.h"
#include "engine/ProcessState.h"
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

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * p))];
}

const engine::RendererKind kRenderers[] = {engine::RendererKind::Software, engine::RendererKind::OpenGL};

// A window with the play scene on a full, settled board.
struct WindowGame {
  engine::Scene scene;
  engine::SdlPlatform window;
  std::unique_ptr<game::PlayScene> play;
  bool ok = false;

  explicit WindowGame(engine::RendererKind renderer, benchmark::State& state) {
    engine::FontId iconFont = 0;
    if (!std::getenv("DISPLAY")) {
      state.SkipWithError("no DISPLAY: run under Xvfb");
      return;
    }
    if (!tilestack::LoadFonts(iconFont)) {
      state.SkipWithError("fonts missing");
      return;
    }
    engine::Audio::SetBackend(std::make_unique<engine::SilentAudioBackend>());
    QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MapSaveBridge>());
    engine::PlatformConfig config;
    config.vsync = false;
    config.renderer = renderer;
    if (!window.Init(config, scene)) {
      state.SkipWithError("no window");
      return;
    }
    game::PlaySceneOptions options;
    options.iconFont = iconFont;
    options.sound = false;
    // Baked as the program bakes it, for the size tiles are drawn at.
    options.assets = game::PlayAssets::Load(
        iconFont, game::IconAtlas::FaceForScreen(static_cast<int>(scene.screen().safeArea.height),
                                                 game::PlayScene::ViewHeight));
    play = game::PlayScene::Build(scene, options);
    scene.Frame(1.0 / 60);
    Rebuild();
    ok = true;
  }
  ~WindowGame() {
    play.reset();
    engine::ResetProcessState(engine::KeepStore::Yes);
    window.Shutdown();
    QIV::Saving::QIVSave::Reset();
    engine::Fonts::Reset();
  }
  void Rebuild() {
    play->boardBuilder->ClearBoard();
    play->boardBuilder->ClearHand();
    play->boardBuilder->BuildBoard(FullBoard(), 0);
    for (int i = 0; i < 400; ++i) scene.Frame(1.0 / 60);  // popped in, the level title gone
    // The settled board drawn twice: in full, then into the layer (the pop-in has its own figure).
    engine::DrawList list;
    for (int i = 0; i < 2; ++i) {
      list.Clear();
      scene.CollectDraws(list);
      list.Sort();
      window.Present(list, scene.camera());
    }
  }
  // Presses the first uncovered tile (even frames) or lets go (odd ones).
  void Touch(bool down) {
    if (!down) {
      scene.input().PushPointerUp(scene.input().PointerPosition());
      return;
    }
    for (const auto& [p, tile] : play->boardBuilder->BoardDisplay()) {
      if (!play->boardBuilder->Board().Exposed(p)) continue;
      scene.input().PushPointerDown(scene.camera().WorldToScreenPoint(tile.Display->transform().position().XY()));
      return;
    }
  }
};

void BM_PlayFrameWindow(benchmark::State& state) {
  const engine::RendererKind renderer = kRenderers[state.range(0)];
  WindowGame game(renderer, state);
  if (!game.ok) return;
  state.SetLabel(game.window.RendererName());
  engine::DrawList list;
  std::vector<double> wall, cpu;
  wall.reserve(1500);
  cpu.reserve(1500);
  int frame = 0;
  const uint64_t repaintsBefore = game.window.Layer().Repaints();
  for (auto _ : state) {
    if (frame % 12 == 0) game.Touch(true);
    if (frame % 12 == 1) game.Touch(false);
    if (frame % 12 == 11 && game.play->boardInput->HandFullness() >= 4) game.play->boardBuilder->ClearHand();
    if (game.play->boardBuilder->BoardDisplay().size() < 200) {
      state.PauseTiming();
      game.Rebuild();
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    game.scene.Frame(1.0 / 60);
    list.Clear();
    game.scene.CollectDraws(list);
    list.Sort();
    game.window.Present(list, game.scene.camera());
    cpu.push_back((CpuSeconds() - c0) * 1e3);
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    ++frame;
  }
  state.counters["wall_median_ms"] = Percentile(wall, 0.5);
  state.counters["wall_p99_ms"] = Percentile(wall, 0.99);
  state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
  state.counters["items"] = static_cast<double>(list.items.size());
  state.counters["repaint_frames"] = static_cast<double>(game.window.Layer().Repaints() - repaintsBefore);
}
BENCHMARK(BM_PlayFrameWindow)->DenseRange(0, 1)->Iterations(1500)->Unit(benchmark::kMillisecond);

// The same board popping in: every tile moves, nothing can come from the layer. Afterwards, untimed,
// the still board until its tiles are back on their layers: settle_frame_ms is the slowest of those
// frames (the one that paints the whole board once), look_kb the CPU pixels of the tiles' looks.
void BM_PopInFrameWindow(benchmark::State& state) {
  WindowGame game(kRenderers[state.range(0)], state);
  if (!game.ok) return;
  state.SetLabel(game.window.RendererName());
  engine::DrawList list;
  std::vector<double> wall, cpu;
  double settleMs = 0, lookBytes = 0;
  auto frame = [&] {
    game.scene.Frame(1.0 / 60);
    list.Clear();
    game.scene.CollectDraws(list);
    list.Sort();
    game.window.Present(list, game.scene.camera());
  };
  const game::TileLooks* looks = game.play->pool->tileTemplate.looks;
  for (auto _ : state) {
    state.PauseTiming();
    game.play->boardBuilder->ClearBoard();
    game.play->boardBuilder->ClearHand();
    game.play->boardBuilder->BuildBoard(FullBoard(), 0);
    state.ResumeTiming();
    for (int f = 0; f < 90; ++f) {  // the first 1.5 s of the wave
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = CpuSeconds();
      frame();
      cpu.push_back((CpuSeconds() - c0) * 1e3);
      wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // Then the still board until every tile is back on its exact layers: the one frame that
    // paints them all (nothing moves on it), reported on its own.
    state.PauseTiming();
    if (looks) lookBytes = std::max(lookBytes, static_cast<double>(looks->Bytes()));
    for (int f = 0; f < 60; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      frame();
      settleMs = std::max(settleMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.ResumeTiming();
  }
  state.counters["settle_frame_ms"] = settleMs;
  state.counters["look_kb"] = lookBytes / 1024;
  state.counters["wall_median_ms"] = Percentile(wall, 0.5);
  state.counters["wall_p99_ms"] = Percentile(wall, 0.99);
  state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
}
BENCHMARK(BM_PopInFrameWindow)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);

// The real loop, frames on demand, on the settled full board with no input: CPU used over 10 s.
void BM_IdleWindow(benchmark::State& state) {
  WindowGame game(kRenderers[state.range(0)], state);
  if (!game.ok) return;
  state.SetLabel(game.window.RendererName());
  engine::Runner runner(game.window, game.scene);
  for (int i = 0; i < 5; ++i) runner.Step();  // presents the settled board and falls asleep
  double cpuPercent = 0;
  int64_t frames = 0, presented = 0;
  for (auto _ : state) {
    const int64_t f0 = runner.FramesRun(), p0 = runner.FramesPresented();
    const double c0 = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(10);
    // The loop sleeps in the event wait; an event from another thread wakes it at the end.
    std::thread waker([end, &window = game.window] {
      std::this_thread::sleep_until(end);
      window.Wake();
    });
    while (std::chrono::steady_clock::now() < end) runner.Step();
    waker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuPercent = (CpuSeconds() - c0) / seconds * 100;
    frames = runner.FramesRun() - f0;
    presented = runner.FramesPresented() - p0;
  }
  state.counters["idle_cpu_percent"] = cpuPercent;
  state.counters["frames_run"] = static_cast<double>(frames);
  state.counters["frames_presented"] = static_cast<double>(presented);
}
BENCHMARK(BM_IdleWindow)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
