#pragma once
// The puzzle of the day: one board for every player on the same calendar date. Its shape (a level
// shape picked by the date), its deal seed and its icons come from the date alone, never from the
// player's level, collection or random state, and the deal is proven winnable by the exact solver
// under a fixed count of searched states (not a time budget, so every machine finds the same deal).
//
// The board uses at most MAX_ICONS icon ids, fewer than a new player's table holds, so every
// player can be shown it.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/PuzzleData.h"

namespace game {

class PuzzleBuilder;
struct PuzzleLayer;

struct DailyDate {
  int32_t year = 2022, month = 1, day = 1;
  bool operator==(const DailyDate&) const = default;
  std::string Text() const;  // "2027-01-04"
  // "2027-01-04" exactly, a real calendar date from 2000 to 9999; false otherwise.
  static bool Parse(const std::string& text, DailyDate& out);
  // Days since 1 January 1970 (negative before), the calendar's own count.
  int64_t DayNumber() const;
  // The player's local date now (engine::Clock, so a script's clock steps move it).
  static DailyDate LocalToday();
};

struct DailyBoard {
  DailyDate date;
  int32_t shapeLevel = 0;  // the level whose shape it takes
  int32_t dealSeed = 0;
  int32_t dealsTried = 0;  // deals made until one was proven winnable (of every shape tried)
  uint64_t statesSearched = 0;  // by the solver for the deal that stands
  PuzzleData puzzle;         // tilePositions in dealt order
  std::vector<int32_t> ids;  // icon id of each position
  std::vector<const PuzzleLayer*> layers;  // the template of each layer, bottom first
};

class DailyPuzzle {
 public:
  static constexpr int32_t MAX_ICONS = 10;
  static constexpr int32_t FIRST_SHAPE_LEVEL = 10;  // shapes of levels 10 .. 10 + SHAPE_LEVELS - 1
  static constexpr int32_t SHAPE_LEVELS = 150;
  static constexpr int32_t DEALS_PER_SHAPE = 24;
  static constexpr uint64_t SEARCH_STATES = 200'000;
  static constexpr int32_t MAX_SHAPES = 8;  // shapes tried before the last deal stands unproven

  static DailyBoard Make(const PuzzleBuilder& builder, const DailyDate& date);
  // A 32-bit mix of the day number, the same on every machine.
  static uint32_t Mix(uint64_t value);
};

}  // namespace game
