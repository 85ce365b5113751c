#include "game/puzzle/DailyPuzzle.h"

#include <initializer_list>
#include <cstdio>
#include <ctime>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/puzzle/IconDeal.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/solver/DealSolver.h"
#include "game/solver/SolverBoard.h"

namespace game {

namespace {
bool Leap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int32_t DaysIn(int32_t y, int32_t m) {
  static const int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : days[m - 1];
}
}  // namespace

std::string DailyDate::Text() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

bool DailyDate::Parse(const std::string& text, DailyDate& out) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const size_t i : std::initializer_list<size_t>{0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const auto num = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
  DailyDate d{num(0, 4), num(5, 2), num(8, 2)};
  if (d.year < 2000 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month)) return false;
  out = d;
  return true;
}

int64_t DailyDate::DayNumber() const {
  // Howard Hinnant's days_from_civil.
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DailyDate DailyDate::LocalToday() {
  const std::time_t now = static_cast<std::time_t>(engine::Clock::NowMs() / 1000);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

uint32_t DailyPuzzle::Mix(uint64_t value) {
  // SplitMix64's finaliser: neighbouring days get unrelated shapes and seeds.
  uint64_t z = value + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) & 0xFFFFFFFFu);
}

DailyBoard DailyPuzzle::Make(const PuzzleBuilder& builder, const DailyDate& date) {
  DailyBoard b;
  b.date = date;
  const uint64_t day = static_cast<uint64_t>(date.DayNumber());
  // One table size everywhere: the search, and so the deal it accepts, is the same on every machine.
  DealSolver solver(size_t{1} << 18);
  SolveLimits limits;
  limits.maxNodes = SEARCH_STATES;
  for (int32_t shape = 0; shape < MAX_SHAPES; ++shape) {
    const uint32_t h = Mix(day * MAX_SHAPES + static_cast<uint64_t>(shape));
    b.shapeLevel = FIRST_SHAPE_LEVEL + static_cast<int32_t>(h % SHAPE_LEVELS);
    const PuzzleData shapeData = builder.BuildSquarePuzzleForLevel(b.shapeLevel, 12, 3, -1, &b.layers);
    const int32_t firstSeed = static_cast<int32_t>(Mix(h) & 0x3FFFFFFF);
    for (int32_t k = 0; k < DEALS_PER_SHAPE; ++k) {
      ++b.dealsTried;
      b.dealSeed = firstSeed + k;
      b.puzzle = shapeData;
      b.ids = IconDeal::Deal(b.puzzle, b.dealSeed, true, MAX_ICONS);
      const SolveResult r = solver.Solve(SolverBoard::FromDeal(b.puzzle, b.ids), limits);
      b.statesSearched = r.nodes;
      if (r.answer == SolveAnswer::Winnable) return b;
    }
  }
  engine::Log::Error("DailyPuzzle", "no winnable deal proven for " + date.Text() + "; the last one tried stands");
  return b;
}

}  // namespace game
