#include "app/tools/DailyTool.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <ostream>

#include "app/Options.h"
#include "app/tools/ShapeTool.h"
#include "engine/Assets.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/puzzle/PuzzleTemplateSet.h"

namespace tilestack {

namespace {
size_t Icons(const std::vector<int32_t>& ids) { return std::set<int32_t>(ids.begin(), ids.end()).size(); }
}  // namespace

FlagTable DailyFlags() {
  FlagTable t("tilestack daily");
  t.Usage("[--date YYYY-MM-DD]");
  t.Notes("Prints the puzzle of the day as shape --level prints a level, then its deal (every tile with its icon). "
          "The board comes from the date alone and is proven winnable, so every player gets the same one.");
  t.Value("--date", "YYYY-MM-DD", "the day (default: today, the local date)", [](const std::string& v) -> std::string {
    game::DailyDate d;
    return game::DailyDate::Parse(v, d) ? "" : "wants a calendar date YYYY-MM-DD from the year 2000 on";
  });
  t.AddAll(GameFlagRows({"--data-dir", "--assets", "--log-level"}));
  return t;
}

int RunDailyTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const FlagTable table = DailyFlags();
  const FlagTable::Parsed p = table.Parse(args);
  if (const int status = table.Finish(p); status >= 0) return status;
  if (!p.words.empty()) {
    err << table.ErrorLine("takes no word " + p.words.front());
    return 2;
  }
  game::DailyDate date = game::DailyDate::LocalToday();
  if (p.Has("--date")) game::DailyDate::Parse(p.Get("--date"), date);
  if (p.Has("--assets")) engine::Assets::SetRoot(p.Get("--assets"));
  std::optional<game::PuzzleTemplateSet> set;
  try {
    set = game::PuzzleTemplateSet::Load();
  } catch (const engine::AssetError& e) {
    err << e.what() << "\n";
    return 1;
  }
  const game::PuzzleBuilder builder(*set);
  const game::DailyBoard b = game::DailyPuzzle::Make(builder, date);
  out << "Daily puzzle " << date.Text() << ": the shape of level " << b.shapeLevel << ", deal seed " << b.dealSeed
      << ", proven winnable after " << b.dealsTried << (b.dealsTried == 1 ? " deal" : " deals") << " ("
      << b.statesSearched << " states searched), " << Icons(b.ids) << " icons\n\n";
  PrintShape(out, *set, b.shapeLevel, b.puzzle, b.layers);
  nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
  for (size_t i = 0; i < b.ids.size(); ++i) {
    const game::BoardPosition& t = b.puzzle.tilePositions[i];
    tiles.push_back({t.x, t.y, t.z, b.ids[i]});
  }
  nlohmann::ordered_json deal = {{"date", date.Text()}, {"shapeLevel", b.shapeLevel}, {"dealSeed", b.dealSeed},
                                 {"tiles", tiles}};
  out << "\nDeal ([x, y, z, icon] in dealt order):\n" << deal.dump() << "\n";
  return 0;
}

}  // namespace tilestack
