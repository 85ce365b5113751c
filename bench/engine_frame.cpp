// One frame of a busy scene: 1,000 sprites, 500 ticking components, 300 running routines.
// Headless measures update plus draw submission; with DISPLAY set, the same frame is also drawn
// through the SDL renderer (run under Xvfb for the software-GL figure).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/ImageDraw.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/sdl/SdlPlatform.h"

using namespace engine;

namespace {

class Spinner : public Component {
 protected:
  void Update() override { transform().localRotation += 30.0f * time().deltaTime(); }
};

class Pulser : public Component {
 public:
  // Never returns, so each Pulser keeps one routine alive for the whole run. At 1/60 s a step, the
  // 0.05 s wait spans about three frames enlarged, then one frame at normal size, so both kinds of
  // wait are exercised.
  Routine Pulse() {
    for (;;) {
      transform().localScale = {1.1f, 1.1f, 1};
      co_await WaitSeconds{0.05f};
      transform().localScale = {1, 1, 1};
      co_await NextFrame{};
    }
  }

 protected:
  void Start() override { StartRoutine(Pulse()); }
};

struct BusyScene {
  Scene scene;
  DrawList list;
  BusyScene() {
    const Sprite sprite{Textures::Create(ImageDraw::RoundedRect(64, 64, 12)), {0, 0, 64, 64}, {0.5f, 0.5f}, 100};
    for (int i = 0; i < 1000; ++i) {
      GameObject& o = scene.CreateObject("s");
      // A grid of 40 columns by 25 rows centred near the origin: i = 999 is column 39, row 24,
      // which lands at (4.75, 4.4).
      o.transform().localPosition = {static_cast<float>(i % 40) * 0.25f - 5, static_cast<float>(i / 40) * 0.35f - 4, 0};
      auto& sr = o.AddComponent<SpriteRenderer>(sprite);
      // Neighbours get different orders, so the list is not already sorted when Frame() sorts it.
      sr.sortingOrder = i % 17;
      sr.color = Color{0.5f + static_cast<float>(i % 5) * 0.1f, 0.6f, 0.8f, 1};
      // The ranges overlap: objects 0-299 spin and pulse, 300-499 only spin, and the other 500
      // stay still.
      if (i < 500) o.AddComponent<Spinner>();
      if (i < 300) o.AddComponent<Pulser>();
    }
    scene.Frame(1.0 / 60);  // starts everything
  }
  void Frame() {
    scene.Frame(1.0 / 60);
    // The list is reused between frames, so the last frame's items must go before new ones are
    // collected.
    list.Clear();
    scene.CollectDraws(list);
    list.Sort();
  }
};

void BM_FrameHeadless(benchmark::State& state) {
  BusyScene busy;
  // Declared after the scene it is initialised with, so it is destroyed first.
  HeadlessPlatform platform;
  platform.SetKeepFrames(false);
  PlatformConfig config;
  platform.Init(config, busy.scene);
  for (auto _ : state) {
    busy.Frame();
    platform.Present(busy.list, busy.scene.camera());
    benchmark::DoNotOptimize(busy.list.items.data());
  }
  state.counters["routines"] = static_cast<double>(busy.scene.routines().RunningCount());
  state.counters["items"] = static_cast<double>(busy.list.items.size());
}
// Each repetition calls the function again and builds a new scene; only the statistics over the
// five are printed.
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameSdl(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under Xvfb for the window figure");
    return;
  }
  BusyScene busy;
  SdlPlatform platform;
  PlatformConfig config;
  // Keeps presents from waiting for the display's refresh.
  config.vsync = false;
  if (!platform.Init(config, busy.scene)) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    busy.Frame();
    platform.Submit(busy.list, busy.scene.camera());
    state.PauseTiming();
    platform.Flip();  // the software rasteriser's work, outside the submission figure
    state.ResumeTiming();
  }
  platform.Shutdown();
}
BENCHMARK(BM_FrameSdl)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
