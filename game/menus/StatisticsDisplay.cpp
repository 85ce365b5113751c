#include "game/menus/StatisticsDisplay.h"

#include <algorithm>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/ScreenStack.h"
#include "engine/Translate.h"
#include "game/capsules/GachaLogger.h"
#include "game/catalogue/TileLookup.h"
#include "game/progression/PlayerRecord.h"
#include "game/progression/StreakManager.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/screens/MenuFlow.h"
#include "sdk/saving/QIVSave.h"

namespace game {

std::string StatisticsDisplay::Duration(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  char buf[48];
  const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
  } else {
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
  }
  return buf;
}

std::vector<StatisticsDisplay::Row> StatisticsDisplay::Rows() {
  using QIV::Saving::QIVSave;
  const PlayerRecordData& r = PlayerRecord::Data();
  const auto n = [](int64_t v) { return std::to_string(v); };
  const int32_t today = static_cast<int32_t>(DailyDate::LocalToday().DayNumber());
  // A streak from before the record was kept may stand above its stored best.
  const auto streak = [&](int32_t now, int32_t best) {
    return n(now) + engine::trn("  (best {0})", "  (best {0})", std::max(now, best));
  };
  return {
      {engine::N_("Levels played"), n(PlayerRecord::LevelsPlayed())},
      {engine::N_("Won"), n(r.levelsWon)},
      {engine::N_("Lost"), n(r.levelsLost)},
      {engine::N_("Win rate"), n(PlayerRecord::WinRatePercent()) + "%"},
      {engine::N_("Today's streak"), streak(StreakManager::DailyStreak(), r.bestDailyStreak)},
      {engine::N_("This week"), streak(StreakManager::WeeklyStreak(), r.bestWeeklyStreak)},
      {engine::N_("This month"), streak(StreakManager::MonthlyStreak(), r.bestMonthlyStreak)},
      {engine::N_("All time"), streak(StreakManager::AllTimeStreak(), r.bestAllTimeStreak)},
      {engine::N_("Time played"), Duration(QIVSave::LoadInt("KM_cGameTime", 0))},
      {engine::N_("Matches made"), n(r.matchesMade)},
      {engine::N_("Capsules opened"), n(std::max(0, QIVSave::LoadInt(GachaLogger::GachaMachinesOpenedKey, 0)))},
      {engine::N_("Icons collected"), n(TileLookup::CollectionSize())},
      {engine::N_("Daily puzzle streak"), streak(PlayerRecord::DailyStreakOn(today), r.bestDailyPuzzleStreak)},
      {engine::N_("Daily puzzles solved"), n(r.dailySolved) + engine::tr(" of ") + n(r.dailyTried)},
      {engine::N_("Best daily time"), r.dailyBestSeconds > 0 ? Duration(r.dailyBestSeconds) : "-"},
      {engine::N_("Today's daily"), engine::tr(r.dailyLastDay != today ? engine::N_("not tried") : r.dailyLastSolved ? engine::N_("solved") : engine::N_("not solved"))},
  };
}

void StatisticsDisplay::Open() {
  if (_open || !MenuFlow::Shared().Apply(MenuEvent::OpenStatistics)) return;
  _open = true;
  Refresh();
  if (root) root->SetActive(true);
  if (screen) screen->Show();
}

void StatisticsDisplay::Close() {
  if (!_open) return;
  _open = false;
  // Only its own entry leaves the stack: the screen under it is as it was.
  if (screen) engine::ScreenStack::Shared().Remove(screen);
  MenuFlow::Shared().Apply(MenuEvent::CloseStatistics);
  if (root) root->SetActive(false);
}

void StatisticsDisplay::Refresh() {
  const std::vector<Row> rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i < labels.size() && labels[i]) labels[i]->text = engine::tr(rows[i].label.c_str());
    if (i < values.size() && values[i]) values[i]->text = "<b>" + rows[i].value + "</b>";
  }
}

void StatisticsDisplay::OnDestroy() {
  if (screen) engine::ScreenStack::Shared().Remove(screen);
}

}  // namespace game
