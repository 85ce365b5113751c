// Play-time cost of the board: one tile leaves a full 8 x 8 x 5 board and every tile's uncovered
// state is recomputed, as happens after each tap. Target: at most 5 us, no heap allocation.
// Allocations are counted by replacing the global operator new in this program only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "game/board/BoardTrie.h"
#include "game/board/PuzzleData.h"

namespace {
long g_allocations = 0;
}

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Out of line: inside an operator delete gcc takes free() for a mismatch with operator new, though
// the operator new above allocates with malloc.
[[gnu::noinline]] static void Release(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

game::PuzzleData FullBoard(int32_t size, int32_t depth) {
  game::PuzzleData data(size, size, depth);
  for (int32_t z = 0; z < depth; ++z)
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size; ++x) data.tilePositions.push_back({x, y, z});
  return data;
}

void BM_RemoveTileThenExposeAll(benchmark::State& state) {
  const game::PuzzleData data = FullBoard(8, 5);
  game::BoardTrie board(8, 8, 5);
  board.CreatePuzzle(data);
  const std::vector<game::BoardPosition>& tiles = data.tilePositions;
  size_t next = 0;
  long allocationsInLoop = 0;
  int exposed = 0;
  for (auto _ : state) {
    const long before = g_allocations;
    const game::BoardPosition& taken = tiles[next];
    board.RemoveTile(taken);
    for (const game::BoardPosition& p : tiles) exposed += board.Exposed(p) ? 1 : 0;
    allocationsInLoop += g_allocations - before;
    benchmark::DoNotOptimize(exposed);
    // Put it back untimed so every iteration starts from the full board.
    state.PauseTiming();
    board.GetNode(taken)->AddTile();
    next = (next + 1) % tiles.size();
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles.size());
  state.counters["allocations"] = static_cast<double>(allocationsInLoop);
}
BENCHMARK(BM_RemoveTileThenExposeAll)->Unit(benchmark::kMicrosecond);

// The same without pausing the clock: removal, a full exposure pass, and the tile put back.
void BM_RemoveExposeRestoreLoop(benchmark::State& state) {
  const game::PuzzleData data = FullBoard(8, 5);
  game::BoardTrie board(8, 8, 5);
  board.CreatePuzzle(data);
  const std::vector<game::BoardPosition>& tiles = data.tilePositions;
  size_t next = 0;
  int exposed = 0;
  const long before = g_allocations;
  for (auto _ : state) {
    const game::BoardPosition& taken = tiles[next];
    board.RemoveTile(taken);
    for (const game::BoardPosition& p : tiles) exposed += board.Exposed(p) ? 1 : 0;
    board.GetNode(taken)->AddTile();
    next = next + 1 == tiles.size() ? 0 : next + 1;
    benchmark::DoNotOptimize(exposed);
  }
  state.counters["allocations"] = static_cast<double>(g_allocations - before);
}
BENCHMARK(BM_RemoveExposeRestoreLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
