#include "game/scene/DailyPlay.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/powerups/PowerUps.h"
#include "game/progression/PlayerRecord.h"
#include "sdk/saving/QIVSave.h"

namespace game {

namespace {

using QIV::Saving::QIVSave;
using Json = nlohmann::json;

// Text records first, then the counters; the board goes back before the hand that must fit it.
constexpr const char* kTextKeys[] = {"KM_BoardTrie", "KM_HandData", "KM_MoveLog"};
constexpr const char* kIntKeys[] = {"KM_CurrentBoardMatches", "KM_TileVariance", "KM_UndosLeft", "KM_ShufflesLeft",
                                    "KM_HintsLeft", "KM_ContinuesLeft"};

// The solver's proof takes a moment; a replay the same day reuses it.
std::optional<DailyBoard>& Made() {
  static std::optional<DailyBoard> made;
  return made;
}

std::optional<Json> InPlayRecord() {
  const std::string text = QIVSave::LoadString(DailyPlay::IN_PLAY_KEY, "");
  if (text.empty()) return std::nullopt;
  Json j = Json::parse(text, nullptr, false);
  DailyDate date;
  if (!j.is_object() || !j.contains("date") || !j["date"].is_string() ||
      !DailyDate::Parse(j["date"].get<std::string>(), date)) {
    engine::Log::Error("DailyPlay", std::string("stored \"") + DailyPlay::IN_PLAY_KEY +
                                        "\" is not a daily in play; the level is in play");
    return std::nullopt;
  }
  return std::optional<Json>(std::in_place, std::move(j));
}

}  // namespace

const char* const* DailyPlay::StashedKeys(size_t& count) {
  static const char* const all[] = {kTextKeys[0], kTextKeys[1], kTextKeys[2], kIntKeys[0], kIntKeys[1],
                                    kIntKeys[2],  kIntKeys[3],  kIntKeys[4],  kIntKeys[5]};
  count = sizeof all / sizeof all[0];
  return all;
}

bool DailyPlay::InPlay() { return InPlayRecord().has_value(); }

bool DailyPlay::DayInPlay(DailyDate& date, int64_t& startedMs) {
  const std::optional<Json> j = InPlayRecord();
  if (!j) return false;
  DailyDate::Parse((*j)["date"].get<std::string>(), date);
  startedMs = j->value("startedMs", int64_t{0});
  return true;
}

std::string DailyPlay::Title() {
  DailyDate date;
  int64_t started = 0;
  return DayInPlay(date, started) ? "Daily " + date.Text() : "";
}

bool DailyPlay::CanStart() {
  return !MenuManager::InMenu() && !GameLoseManager::InGameLost() && !InPlay();
}

void DailyPlay::Start() {
  // A kill between a daily's win and the level's return: the win is counted, the level comes back.
  const std::optional<Json> j = InPlayRecord();
  if (j && j->value("solved", false)) Leave(true, false);
}

bool DailyPlay::StartDaily() {
  if (!CanStart() || !boardBuilder || !boardBuilder->puzzleBuilder) return false;
  QIVSave::Transaction commit;  // the level put aside and the daily dealt land together
  if (saver) saver->SaveGameState();
  Json stash = Json::object();
  for (const char* key : kTextKeys) {
    if (QIVSave::KeyExists(key)) stash[key] = QIVSave::LoadString(key, "");
  }
  for (const char* key : kIntKeys) {
    if (QIVSave::KeyExists(key)) stash[key] = QIVSave::LoadInt(key, 0);
  }
  QIVSave::SaveString(STASH_KEY, stash.dump());
  const DailyDate today = DailyDate::LocalToday();
  QIVSave::SaveString(IN_PLAY_KEY, Json{{"date", today.Text()}, {"startedMs", engine::Clock::NowMs()}, {"solved", false}}.dump());
  BuildDaily(today, 0.2f);
  return true;
}

void DailyPlay::BuildDaily(const DailyDate& date, float delay) {
  std::optional<DailyBoard>& made = Made();
  if (!made || !(made->date == date)) made = DailyPuzzle::Make(*boardBuilder->puzzleBuilder, date);
  if (boardInput) boardInput->ClearHandForGameReset();
  GameLoseManager::ResetGameLoseStats();
  if (powerUps) powerUps->RefillForNewLevel();
  boardBuilder->BuildDeal(made->puzzle, made->ids, delay);
}

bool DailyPlay::TakeWin() {
  DailyDate date;
  int64_t started = 0;
  if (!DayInPlay(date, started)) return false;
  // Counted in the winning move's commit; the level comes back once the last triple has played out.
  const int64_t seconds = (engine::Clock::NowMs() - started) / 1000;
  PlayerRecord::CountDaily(static_cast<int32_t>(date.DayNumber()), true, static_cast<int32_t>(seconds));
  QIVSave::SaveString(IN_PLAY_KEY,
                      Json{{"date", date.Text()}, {"startedMs", started}, {"solved", true}}.dump());
  StopRoutine(_leave);
  _leave = StartRoutine(LeaveAfterWin());
  return true;
}

engine::Routine DailyPlay::LeaveAfterWin() {
  co_await engine::WaitSeconds{leaveSeconds};
  Leave(true, false);
}

bool DailyPlay::TakeRetry() {
  DailyDate date;
  int64_t started = 0;
  if (!DayInPlay(date, started)) return false;
  PlayerRecord::CountDaily(static_cast<int32_t>(date.DayNumber()), false, 0);
  BuildDaily(date, 0.2f);
  return true;
}

bool DailyPlay::TakeReset() {
  if (!InPlay()) return false;
  Leave(false, true);
  return true;
}

void DailyPlay::Leave(bool solved, bool count) {
  DailyDate date;
  int64_t started = 0;
  if (!DayInPlay(date, started)) return;
  QIVSave::Transaction commit;  // the day's result and the level put back land together
  StopRoutine(_leave);
  if (count) PlayerRecord::CountDaily(static_cast<int32_t>(date.DayNumber()), solved, 0);
  if (boardInput) boardInput->ClearHandForGameReset();
  const Json stash = Json::parse(QIVSave::LoadString(STASH_KEY, "{}"), nullptr, false);
  if (!stash.is_object()) {
    engine::Log::Error("DailyPlay", std::string("stored \"") + STASH_KEY + "\" is unreadable; the level is dealt again");
  } else {
    for (const char* key : kTextKeys) {
      if (stash.contains(key) && stash[key].is_string()) QIVSave::SaveString(key, stash[key].get<std::string>());
    }
    for (const char* key : kIntKeys) {
      if (stash.contains(key) && stash[key].is_number_integer()) QIVSave::SaveInt(key, stash[key].get<int32_t>());
    }
  }
  QIVSave::SaveString(IN_PLAY_KEY, "");
  QIVSave::SaveString(STASH_KEY, "");
  GameLoseManager::ReloadContinues();
  if (powerUps) powerUps->ReloadAllowances();
  if (!boardBuilder) return;
  bool restored = false;
  boardBuilder->LoadPuzzle(restored);
  if (restored && boardInput && !boardInput->LoadHand()) boardInput->RebuildHandFromBoard();
  if (boardInput) boardInput->CheckForGameOver(false);
}

}  // namespace game
