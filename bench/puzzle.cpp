// Cost of building a level's shape. Target over levels 0..9,999: at most 20 us median and 200 us
// worst. The per-level figures come from timing each level on its own (the fastest of a few runs,
// so a context switch does not count as the level's cost; the raw worst is reported as well).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "game/progression/LevelProgressionManager.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

constexpr int32_t LEVELS = 10000;
constexpr int RUNS_PER_LEVEL = 3;

const game::PuzzleTemplateSet& Templates() {
  static const game::PuzzleTemplateSet set = game::PuzzleTemplateSet::Load();
  return set;
}

void BM_BuildSquarePuzzle(benchmark::State& state) {
  const game::PuzzleBuilder builder(Templates());
  int32_t level = 0;
  size_t tiles = 0;
  for (auto _ : state) {
    game::PuzzleData p = builder.BuildSquarePuzzleForLevel(level, 12, 3, -1);
    tiles += p.tilePositions.size();
    benchmark::DoNotOptimize(p);
    level = level + 1 == LEVELS ? 0 : level + 1;
  }
  state.counters["tiles_per_level"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildSquarePuzzle)->Unit(benchmark::kMicrosecond);

// Through the stored level, as the game calls it.
void BM_BuildSquarePuzzleFromStore(benchmark::State& state) {
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  QIV::Saving::QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, 1234);
  const game::PuzzleBuilder builder(Templates());
  for (auto _ : state) {
    game::PuzzleData p = builder.BuildSquarePuzzle(12, 3, -1);
    benchmark::DoNotOptimize(p);
  }
  QIV::Saving::QIVSave::Reset();
}
BENCHMARK(BM_BuildSquarePuzzleFromStore)->Unit(benchmark::kMicrosecond);

void BM_BuildEveryLevelTimed(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const game::PuzzleBuilder builder(Templates());
  std::vector<double> best(LEVELS), raw;
  raw.reserve(static_cast<size_t>(LEVELS) * RUNS_PER_LEVEL);
  for (auto _ : state) {
    raw.clear();
    for (int32_t level = 0; level < LEVELS; ++level) {
      double fastest = 1e30;
      for (int run = 0; run < RUNS_PER_LEVEL; ++run) {
        const auto t0 = Clock::now();
        game::PuzzleData p = builder.BuildSquarePuzzleForLevel(level, 12, 3, -1);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(p);
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        raw.push_back(us);
        fastest = std::min(fastest, us);
      }
      best[static_cast<size_t>(level)] = fastest;
    }
  }
  std::vector<double> sorted = best;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_us"] = sorted[sorted.size() / 2];
  state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
  state.counters["worst_us"] = sorted.back();
  state.counters["raw_worst_us"] = *std::max_element(raw.begin(), raw.end());
}
BENCHMARK(BM_BuildEveryLevelTimed)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
