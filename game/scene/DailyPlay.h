#pragma once
// The puzzle of the day, played beside the level progression. Starting it puts the level's board,
// hand, move log, match count, icon variance and allowances aside under "TS_DailyStash" and marks
// the day in play under "TS_DailyInPlay", in one commit with the daily board; leaving it (a win,
// or a reset from the settings) counts the day's try in the player's record and puts the level
// back exactly as it was, in one commit too. A restart in between finds the daily still in play:
// the saved board is the daily's, the stash is untouched.
//
// A loss's retry deals the daily again: the try already counted as not solved, replays count nothing.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "game/puzzle/DailyPuzzle.h"

namespace game {

class BoardBuilder;
class BoardInput;
class PowerUps;
class GameStateSaver;

class DailyPlay : public engine::Component {
 public:
  static constexpr const char* STASH_KEY = "TS_DailyStash";
  static constexpr const char* IN_PLAY_KEY = "TS_DailyInPlay";
  // Runs its first frame after the save manager has restored the board.
  int ExecutionOrder() const override { return -30; }
  // How long a won daily's board stays empty before the level comes back.
  float leaveSeconds = 1.5f;

  BoardBuilder* boardBuilder = nullptr;
  BoardInput* boardInput = nullptr;
  PowerUps* powerUps = nullptr;
  GameStateSaver* saver = nullptr;

  // The day in play, read from the store: false (and a log line, once, for an unreadable record)
  // when the level is in play.
  static bool InPlay();
  static bool DayInPlay(DailyDate& date, int64_t& startedMs);
  // The title of the board in play while a daily is ("Daily 2027-01-04"), else empty.
  static std::string Title();
  // Whether the top-bar button would start one now: in play (no level over, no pause), not already in a daily.
  static bool CanStart();

  // Today's puzzle (the player's local date) in place of the level.
  bool StartDaily();
  // The daily's win, a lost try's retry, and the settings' reset while a daily is in play.
  bool TakeWin();
  bool TakeRetry();
  bool TakeReset();

  // The stashed keys, in the order they are put back.
  static const char* const* StashedKeys(size_t& count);

 protected:
  void Start() override;

 private:
  void BuildDaily(const DailyDate& date, float delay);
  // Puts the level back (counting the try first when `count`).
  void Leave(bool solved, bool count);
  engine::Routine LeaveAfterWin();
  engine::RoutineHandle _leave;
};

}  // namespace game
