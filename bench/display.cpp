// Tile art and display costs. Targets: baking the whole atlas at start within 50 ms; taking 320
// displays from the pool and setting their data, order and colours within 2 ms; returning them
// within 0.5 ms; no texture made during play (counter "textures_made", expected 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/ttf/TtfGlyphSource.h"
#include "game/art/IconAtlas.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/display/TileDisplay.h"
#include "game/display/TilePool.h"
#include "game/palette/PaletteManager.h"

namespace {

constexpr int kTiles = 320;

engine::FontId IconFont() {
  static engine::FontId font = [] {
    engine::Fonts::SetGlyphSource(std::make_unique<engine::TtfGlyphSource>());
    return engine::Fonts::Load(TILESTACK_FONT_DIR "/font-awesome/fontawesome-webfont.ttf");
  }();
  return font;
}

void BM_BakeAtlas(benchmark::State& state) {
  const auto catalogue = game::TileCatalogueLoader::Load();
  const engine::FontId font = IconFont();
  for (auto _ : state) {
    game::IconAtlas atlas;
    atlas.Bake(*catalogue, font);
    benchmark::DoNotOptimize(atlas.Texture());
    state.PauseTiming();
    engine::Textures::Reset();  // one atlas per start; do not keep every iteration's pixels
    state.ResumeTiming();
  }
  state.counters["icons"] = static_cast<double>(catalogue->Count());
}
BENCHMARK(BM_BakeAtlas)->Unit(benchmark::kMillisecond);

// A scene with the pool, the palette manager and a baked atlas, as the play scene has them.
struct PlayFixture {
  PlayFixture() {
    catalogue = game::TileCatalogueLoader::Load();
    atlas.Bake(*catalogue, IconFont());
    game::PaletteManager::Reset();
    scene.CreateObject("Palette").AddComponent<game::PaletteManager>();
    game::TileTemplate tileTemplate;
    tileTemplate.atlas = &atlas;
    pool = &scene.CreateObject("Pool").AddComponent<game::TilePool>(tileTemplate);
    holder = &scene.CreateObject("Holder").transform();
    tiles.reserve(kTiles);
  }
  ~PlayFixture() { game::PaletteManager::Reset(); }

  void Take() {
    for (int i = 0; i < kTiles; ++i) {
      game::TileDisplay& t = pool->GetTile();
      const int32_t id = i % 12;
      t.SetData(catalogue->GetAtIndex(i), id);
      t.SetSortingOrder(i % 4);
      t.AssignToParentNormalized(holder);
      t.SetPosition({static_cast<float>(i % 8), -static_cast<float>(i / 8 % 8), 0}, true, true);
      t.SetExposed(i % 4 == 3);
      tiles.push_back(&t);
    }
  }
  void Return() {
    for (game::TileDisplay* t : tiles) pool->ReturnTile(*t);
    tiles.clear();
  }

  std::shared_ptr<game::TileLookupSettings> catalogue;
  game::IconAtlas atlas;
  engine::Scene scene;
  game::TilePool* pool = nullptr;
  engine::Transform* holder = nullptr;
  std::vector<game::TileDisplay*> tiles;
};

// Steady state: the pool has grown to 320 on the first round.
void BM_Take320(benchmark::State& state) {
  PlayFixture f;
  f.Take();
  f.Return();
  const uint64_t textures = engine::Textures::CreatedCount();
  for (auto _ : state) {
    f.Take();
    state.PauseTiming();
    f.Return();
    state.ResumeTiming();
  }
  state.counters["textures_made"] = static_cast<double>(engine::Textures::CreatedCount() - textures);
  state.counters["displays"] = static_cast<double>(f.pool->Created());
}
BENCHMARK(BM_Take320)->Unit(benchmark::kMillisecond);

// The first large board: 200 in stock, 120 made on the way.
void BM_Take320FromFreshPool(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<PlayFixture>();
    state.ResumeTiming();
    f->Take();
    state.PauseTiming();
    f.reset();
    engine::Textures::Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Take320FromFreshPool)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Return320(benchmark::State& state) {
  PlayFixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Take();
    state.ResumeTiming();
    f.Return();
  }
}
BENCHMARK(BM_Return320)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
