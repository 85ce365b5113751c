// The deal solver on the largest boards of levels 0..999 (the twenty levels with the most tiles),
// each dealt with seeds 0..99, one solve at a time with a 1 s budget.
//   BM_SolveDeals/0        targets: median <= 5 ms, p99 <= 100 ms, unknown <= 0.5 %
//                          (a published Mahjong-solitaire solver needs ~14 ms per Turtle deal)
//   BM_SolveDeals/1        the same over every level 0..999, seeds 0..4 (no target; for comparison)
//   BM_SolveOneDeal        one typical largest-board deal, solved again and again (per-solve cost)
// Counters: p50/p99/max in ms, share of winnable/unwinnable/unknown deals, states per second, the
// table's bytes, and heap allocations per solve and per searched state (the search itself
// allocates nothing per state; what a solve allocates is its answer and the per-solve arrays).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/tools/LevelDeal.h"
#include "engine/Log.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "game/solver/DealSolver.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

void* operator new(size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Out of line: inside an operator delete gcc takes free() for a mismatch with operator new, though
// the operator new above allocates with malloc.
[[gnu::noinline]] static void Release(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LARGEST_LEVELS = 20;
constexpr int SEEDS = 100;

// Every level 0..999 with seeds 0..4: the small boards are where unwinnable deals (and the proofs
// that cost most) live.
const std::vector<game::SolverBoard>& EveryLevelDeals() {
  static const std::vector<game::SolverBoard> deals = [] {
    const game::PuzzleTemplateSet set = game::PuzzleTemplateSet::Load();
    const game::PuzzleBuilder builder(set);
    std::vector<game::SolverBoard> out;
    for (int32_t level = 0; level < 1000; ++level) {
      for (int32_t seed = 0; seed < 5; ++seed) out.push_back(tilestack::LevelDeal::Make(builder, level, seed).Board());
    }
    return out;
  }();
  return deals;
}

const std::vector<game::SolverBoard>& LargestDeals() {
  static const std::vector<game::SolverBoard> deals = [] {
    const game::PuzzleTemplateSet set = game::PuzzleTemplateSet::Load();
    const game::PuzzleBuilder builder(set);
    std::vector<std::pair<size_t, int32_t>> bySize;
    for (int32_t level = 0; level < 1000; ++level)
      bySize.emplace_back(builder.BuildSquarePuzzleForLevel(level, 12, 3, -1).tilePositions.size(), level);
    std::sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<game::SolverBoard> out;
    for (int i = 0; i < LARGEST_LEVELS; ++i) {
      for (int32_t seed = 0; seed < SEEDS; ++seed)
        out.push_back(tilestack::LevelDeal::Make(builder, bySize[static_cast<size_t>(i)].second, seed).Board());
    }
    return out;
  }();
  return deals;
}

double Quantile(std::vector<double>& v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Arg 0: the largest boards; arg 1: every level.
void BM_SolveDeals(benchmark::State& state) {
  const auto& deals = state.range(0) == 0 ? LargestDeals() : EveryLevelDeals();
  game::DealSolver solver;
  std::vector<double> ms;
  uint64_t nodes = 0, allocations = 0;
  int won = 0, lost = 0, unknown = 0;
  double seconds = 0;
  size_t tiles = 0;
  for (auto _ : state) {
    ms.clear();
    for (const game::SolverBoard& board : deals) {
      tiles = std::max(tiles, board.TileCount());
      const auto started = Clock::now();
      const auto deadline = started + std::chrono::seconds(1);
      game::SolveLimits limits;
      limits.maxNodes = UINT64_MAX;
      limits.stop = [deadline] { return Clock::now() >= deadline; };
      const uint64_t allocBefore = gAllocations.load();
      const game::SolveResult r = solver.Solve(board, limits);
      allocations += gAllocations.load() - allocBefore;
      const double t = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      ms.push_back(t);
      seconds += t / 1000;
      nodes += r.nodes;
      won += r.answer == game::SolveAnswer::Winnable ? 1 : 0;
      lost += r.answer == game::SolveAnswer::Unwinnable ? 1 : 0;
      unknown += r.answer == game::SolveAnswer::Unknown ? 1 : 0;
    }
  }
  const auto solves = static_cast<double>(won + lost + unknown);
  state.counters["deals"] = static_cast<double>(deals.size());
  state.counters["tiles_max"] = static_cast<double>(tiles);
  state.counters["p50_ms"] = Quantile(ms, 0.5);
  state.counters["p99_ms"] = Quantile(ms, 0.99);
  state.counters["max_ms"] = ms.back();
  state.counters["winnable_pct"] = 100.0 * won / solves;
  state.counters["unwinnable_pct"] = 100.0 * lost / solves;
  state.counters["unknown_pct"] = 100.0 * unknown / solves;
  state.counters["states_per_s"] = static_cast<double>(nodes) / seconds;
  state.counters["allocs_per_solve"] = static_cast<double>(allocations) / solves;
  state.counters["allocs_per_state"] = static_cast<double>(allocations) / static_cast<double>(nodes);
  state.counters["table_MB"] = static_cast<double>(solver.TableBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SolveDeals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SolveOneDeal(benchmark::State& state) {
  const game::SolverBoard& board = LargestDeals().front();
  game::DealSolver solver;
  uint64_t nodes = 0;
  for (auto _ : state) {
    const game::SolveResult r = solver.Solve(board);
    nodes += r.nodes;
    benchmark::DoNotOptimize(r);
  }
  state.counters["states"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
  state.counters["tiles"] = static_cast<double>(board.TileCount());
}
BENCHMARK(BM_SolveOneDeal)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Log::SetLevel(engine::LogLevel::Warning);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
