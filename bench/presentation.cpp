#include "engine/ProcessState.h"
// Presentation costs. Targets: a palette switch over the play scene's setters (about 300) within
#include "engine/ProcessState.h"
// 1 ms; a rounded rectangle's UpdateMesh within 2 us with no allocation after the first call
#include "engine/ProcessState.h"
// (counter "allocs", expected 0); synthesising every sound clip at start within 20 ms.
#include "engine/ProcessState.h"
#include <benchmark/benchmark.h>
#include "engine/ProcessState.h"

#include "engine/ProcessState.h"
#include <atomic>
#include "engine/ProcessState.h"
#include <cstdlib>
#include "engine/ProcessState.h"
#include <memory>
#include "engine/ProcessState.h"
#include <new>
#include "engine/ProcessState.h"

#include "engine/ProcessState.h"
#include "engine/Fonts.h"
#include "engine/ProcessState.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "engine/ProcessState.h"
#include "engine/ttf/TtfGlyphSource.h"
#include "engine/ProcessState.h"
#include "game/palette/PaletteManager.h"
#include "game/scene/PlayScene.h"
#include "game/shapes/RoundedRectangle.h"
#include "sdk/enginehelpers/SoundBank.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Out of line: inside an operator delete gcc takes free() for a mismatch with operator new, though
// the operator new above allocates with malloc.
[[gnu::noinline]] static void Release(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }

namespace {

void BM_PaletteSwitch(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  engine::Fonts::SetGlyphSource(std::make_unique<engine::TtfGlyphSource>());
  game::PlaySceneOptions options;
  options.iconFont = engine::Fonts::Load(TILESTACK_FONT_DIR "/font-awesome/fontawesome-webfont.ttf");
  options.sound = false;
  engine::Scene scene;
  auto play = game::PlayScene::Build(scene, options);
  for (int i = 0; i < 200; ++i) scene.Frame(1.0 / 60);
  game::PaletteManager* manager = game::PaletteManager::Main();
  int k = 0;
  for (auto _ : state) {
    manager->SetPalette(game::Palette::Builtin()[static_cast<size_t>(++k % 4)]);
  }
  state.counters["setters"] = static_cast<double>(game::PaletteManager::SetterCount());
  play.reset();
  engine::ResetProcessState(engine::KeepStore::Yes);
}
BENCHMARK(BM_PaletteSwitch)->Unit(benchmark::kMicrosecond);

void BM_RoundedRectUpdateMesh(benchmark::State& state) {
  engine::Scene scene;
  auto& r = scene.CreateObject("r").AddComponent<game::RoundedRectangle>();
  r.Size = {3, 2};
  r.CustomRounding = {0.1f, 0, 0.2f, 0};
  // Done before the counter is read, so the first build's allocations stay out of "allocs".
  r.RegenerateMesh();
  const long before = g_allocations.load();
  float w = 3;
  for (auto _ : state) {
    // A new width each time, 3.001 after the first step, so an unchanged size cannot be what is
    // measured.
    r.Size.x = (w += 0.001f);
    benchmark::DoNotOptimize(r.UpdateMesh().vertices.data());
  }
  // A total over the timed loop, not a figure per iteration.
  state.counters["allocs"] = static_cast<double>(g_allocations.load() - before);
}
BENCHMARK(BM_RoundedRectUpdateMesh)->Unit(benchmark::kNanosecond);

void BM_SynthesiseAllSounds(benchmark::State& state) {
  for (auto _ : state) {
    // The bank is local to the loop body, so its destruction is timed as well.
    auto bank = QIV::EngineHelpers::SoundBank::Load();
    benchmark::DoNotOptimize(bank.Groups().size());
  }
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
