// Catalogue costs on the start-up and level-build paths: loading and validating the shipped
// catalogue, and rebuilding the icon table before a board (one store read per entry).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/catalogue/TileCatalogueLoader.h"
#include "game/catalogue/TileLookup.h"
#include "engine/Log.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

using QIV::Saving::QIVSave;

void BM_LoadCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    auto settings = game::TileCatalogueLoader::Load();
    benchmark::DoNotOptimize(settings);
  }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMicrosecond);

// Icon table with the base unlocks only, and with the whole catalogue owned.
void BM_ResetIdLookups(benchmark::State& state) {
  QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  game::TileLookup::Reset();
  auto settings = game::TileCatalogueLoader::Load();
  settings->InitializeBaseUnlocks("");
  if (state.range(0) != 0) {
    for (const auto& entry : settings->allData) entry.UnlockTile(true);
  }
  int32_t level = 0;
  for (auto _ : state) {
    settings->ResetIdLookups(0, 3, level++ % 64, true);
    benchmark::DoNotOptimize(settings->IdLookup().data());
  }
  state.counters["slots"] = static_cast<double>(game::TileLookupSettings::MaxTileVariation());
  QIVSave::Reset();
}
BENCHMARK(BM_ResetIdLookups)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CapsuleDraw(benchmark::State& state) {
  QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  auto settings = game::TileCatalogueLoader::Load();
  settings->InitializeBaseUnlocks("");
  // The draw's diagnostic line would otherwise dominate the measurement.
  engine::Log::SetLevel(engine::LogLevel::Warning);
  float t = 1.0f;
  for (auto _ : state) {
    const auto rarity = game::TileLookupSettings::GetTileRarity(game::GachaMachineRarity::Rare, t += 0.25f);
    game::TileIconData data;
    int32_t index = -1;
    settings->GetRandomCapsuleOpen(rarity, true, data, index);
    benchmark::DoNotOptimize(index);
  }
  QIVSave::Reset();
}
BENCHMARK(BM_CapsuleDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
