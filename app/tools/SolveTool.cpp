#include "app/tools/SolveTool.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/tools/LevelDeal.h"
#include "engine/Assets.h"
#include "engine/storage/StoredSettings.h"
#include "app/Options.h"
#include "game/board/BoardTrie.h"
#include "game/play/BoardInput.h"
#include "game/rules/HandTile.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "game/solver/DealSolver.h"
#include "sdk/saving/QIVSave.h"

namespace tilestack {
namespace {

using Clock = std::chrono::steady_clock;

// Once Parse succeeds, level and dealSeed are either both set or both empty, and empty means the
// saved game is solved.
struct SolveOptions {
  std::optional<int32_t> level;
  std::optional<int32_t> dealSeed;
  int32_t maxVariance = 12, cyclicalVariance = 3;
  int32_t icons = std::numeric_limits<int32_t>::max();
  bool json = false;
  int64_t budgetMs = 1000;
  int64_t nodes = 100'000'000;
};

// The whole string must be the number: "12x" stops at the x and fails, although out already holds
// 12 by then. An empty string fails too, as do leading spaces and a plus sign, which from_chars
// does not take.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

std::optional<SolveOptions> Parse(const std::vector<std::string>& args, std::string& error) {
  const FlagTable::Parsed p = SolveTool::Flags().Parse(args);
  if (p.outcome != FlagTable::Parsed::Outcome::Ok) return error = p.error, std::nullopt;
  if (!p.words.empty()) return error = "takes no word " + p.words.front(), std::nullopt;
  SolveOptions o;
  int32_t n = 0;
  o.json = p.Has("--json");
  if (p.Has("--level") && ParseNumber(p.Get("--level"), n)) o.level = n;
  if (p.Has("--deal-seed") && ParseNumber(p.Get("--deal-seed"), n)) o.dealSeed = n;
  if (p.Has("--variance")) {
    const std::string v = p.Get("--variance");
    const size_t comma = v.find(',');
    ParseNumber(v.substr(0, comma), o.maxVariance);
    ParseNumber(v.substr(comma + 1), o.cyclicalVariance);
  }
  if (p.Has("--icons") && ParseNumber(p.Get("--icons"), n)) o.icons = n;
  if (p.Has("--budget-ms")) ParseNumber(p.Get("--budget-ms"), o.budgetMs);
  if (p.Has("--nodes")) ParseNumber(p.Get("--nodes"), o.nodes);
  if (o.level.has_value() != o.dealSeed.has_value()) return error = "--level and --deal-seed go together", std::nullopt;
  return o;
}

// The hand the game would restore: the saved one when it fits the board, else the one the game
// rebuilds from the board (the tiles each icon misses to a whole number of triples).
std::vector<int32_t> RestoredHand(const game::BoardTrie& board, std::ostream& err) {
  using QIV::Saving::QIVSave;
  // Indexed by icon id and grown on demand. Ids outside 0 to 4096 are left out, which also bounds
  // the table's size.
  std::vector<int32_t> counts;
  const auto count = [&counts](int32_t id) {
    if (counts.size() <= static_cast<size_t>(id)) counts.resize(static_cast<size_t>(id) + 1);
    ++counts[static_cast<size_t>(id)];
  };
  for (const auto& node : board.AllNodes()) {
    if (node.HasTile && node.TileIconId >= 0 && node.TileIconId < 4097) count(node.TileIconId);
  }
  std::vector<int32_t> hand;
  // With no saved hand at all the result is empty; the rebuilding at the end is not reached.
  if (!QIVSave::KeyExists(game::BoardInput::HandSaveKey)) return hand;
  // The fallback entry has a negative id, so if it is what comes back, the range check below
  // rejects it and the hand is rebuilt.
  const auto entries = QIVSave::LoadJsonObject<std::vector<game::HandTileSaveData>>(
      game::BoardInput::HandSaveKey, {{std::numeric_limits<int32_t>::min(), 0}});
  bool fits = entries.size() <= static_cast<size_t>(game::BoardInput::MaxHand);
  std::vector<int32_t> withHand = counts;
  for (const auto& e : entries) {
    if (e.tileIconId < 0 || e.tileIconId >= 4097) {
      fits = false;
      break;
    }
    if (withHand.size() <= static_cast<size_t>(e.tileIconId)) withHand.resize(static_cast<size_t>(e.tileIconId) + 1);
    ++withHand[static_cast<size_t>(e.tileIconId)];
  }
  // Board and hand together must hold each icon in whole triples: 4 on the board with 2 in the
  // hand fit, 4 with 1 do not.
  for (const int32_t c : withHand) fits = fits && c % 3 == 0;
  if (fits) {
    for (const auto& e : entries) hand.push_back(e.tileIconId);
    return hand;
  }
  err << "the saved hand does not fit the saved board; solving with the hand the game rebuilds\n";
  // Works from the board's counts alone, so the rejected hand adds nothing. An icon with 4 tiles
  // gets 2 more and one with 5 gets 1; with 6, the outer remainder turns 3 into 0.
  for (size_t id = 0; id < counts.size(); ++id) {
    for (int32_t k = 0; k < (3 - counts[id] % 3) % 3; ++k) hand.push_back(static_cast<int32_t>(id));
  }
  return hand;
}

}  // namespace

FlagTable SolveTool::Flags() {
  FlagTable t("tilestack solve");
  t.Usage("[--json]                          the saved board and hand");
  t.Usage("--level N --deal-seed S [--json]  the deal the game makes with seed S");
  t.Notes("Exit status: 0 winnable, 3 unwinnable, 4 unknown within the budget, 1 no saved game, 2 usage.");
  t.Value("--level", "N", "the level (zero-based) whose deal is solved, with --deal-seed",
          flagcheck::Integer(0, INT32_MAX));
  t.Value("--deal-seed", "S", "the seed the game deals the level with", flagcheck::Integer(INT32_MIN, INT32_MAX));
  t.Value("--variance", "MAX,CYCLE", "icon variance parameters of the level (default 12,3)",
          [](const std::string& v) -> std::string {
            const size_t comma = v.find(',');
            int32_t max = 0, cycle = 0;
            if (comma == std::string::npos || !ParseNumber(v.substr(0, comma), max) ||
                !ParseNumber(v.substr(comma + 1), cycle) || cycle < 0)
              return "wants MAX,CYCLE";
            return "";
          });
  t.Value("--icons", "M", "icons in the player's table (default: as many as the level asks for)",
          flagcheck::Integer(1, INT32_MAX));
  t.Value("--budget-ms", "MS", "give up after MS milliseconds (default 1000)", flagcheck::Integer(1, 86'400'000));
  t.Value("--nodes", "N", "give up after N searched states (default 100000000)", flagcheck::Integer(1, INT64_MAX));
  t.Switch("--json", "one JSON object instead of text");
  t.AddAll(GameFlagRows({"--data-dir", "--assets", "--log-level"}));
  return t;
}

int SolveTool::Run(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                   std::ostream& err) {
  const FlagTable table = Flags();
  const FlagTable::Parsed parsed = table.Parse(args);
  if (parsed.outcome == FlagTable::Parsed::Outcome::Help) {
    out << table.Help();
    return 0;
  }
  std::string error;
  const std::optional<SolveOptions> o = Parse(args, error);
  if (!o) {
    err << table.ErrorLine(error);
    return 2;
  }

  std::optional<game::SolverBoard> board;
  nlohmann::ordered_json what = nlohmann::ordered_json::object();
  if (o->level) {
    std::optional<game::PuzzleTemplateSet> set;
    try {
      set = game::PuzzleTemplateSet::Load();
    } catch (const engine::AssetError& e) {
      err << e.what() << "\n";
      return 1;
    }
    const game::PuzzleBuilder builder(*set);
    const LevelDeal deal = LevelDeal::Make(builder, *o->level, *o->dealSeed, o->maxVariance, o->cyclicalVariance, o->icons);
    board = deal.Board();
    what["level"] = *o->level;
    what["dealSeed"] = *o->dealSeed;
  } else {
    if (!std::filesystem::exists(std::filesystem::path(dataDir) / engine::StoredSettings::FILE_NAME)) {
      err << "tilestack solve: no saved game in " << dataDir << "\n";
      return 1;
    }
    engine::StoredSettings::OpenShared(dataDir, {.readOnly = true});
    QIV::Saving::QIVSave::InitializeBridge();
    bool ok = false;
    const game::BoardTrie saved(ok);
    if (ok) board = game::SolverBoard::FromBoard(saved, RestoredHand(saved, err));
    QIV::Saving::QIVSave::Reset();
    engine::StoredSettings::CloseShared();
    if (!ok) {
      err << "tilestack solve: no saved board in " << dataDir << "\n";
      return 1;
    }
    what["dataDir"] = dataDir;
  }
  if (!board->Problem().empty()) {
    err << "tilestack solve: " << board->Problem() << "\n";
    return UNKNOWN;
  }

  game::DealSolver solver;
  game::SolveLimits limits;
  limits.maxNodes = static_cast<uint64_t>(o->nodes);
  const auto started = Clock::now();
  const auto deadline = started + std::chrono::milliseconds(o->budgetMs);
  limits.stop = [deadline] { return Clock::now() >= deadline; };
  const game::SolveResult r = solver.Solve(*board, limits);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();

  if (o->json) {
    what["answer"] = game::SolveAnswerName(r.answer);
    what["tiles"] = board->TileCount();
    what["hand"] = board->HandTotal();
    what["taps"] = r.taps;
    what["nodes"] = r.nodes;
    what["ms"] = std::round(ms * 1000.0) / 1000.0;
    out << what.dump() << "\n";
  } else {
    if (o->level) out << "level " << *o->level << ", deal seed " << *o->dealSeed << ": ";
    out << board->TileCount() << " tiles, " << board->HandTotal() << " in the hand\n";
    out << game::SolveAnswerName(r.answer);
    if (r.answer == game::SolveAnswer::Winnable) out << " in " << r.taps.size() << (r.taps.size() == 1 ? " tap" : " taps");
    if (r.answer == game::SolveAnswer::Unknown) out << " within the budget";
    out << "\n";
    if (!r.taps.empty()) {
      out << "taps (x,y,z):";
      for (const auto& p : r.taps) out << " " << p.x << "," << p.y << "," << p.z;
      out << "\n";
    }
    out << r.nodes << " states searched in " << std::fixed << std::setprecision(2) << ms << " ms\n";
  }
  switch (r.answer) {
    case game::SolveAnswer::Winnable:
      return WINNABLE;
    case game::SolveAnswer::Unwinnable:
      return UNWINNABLE;
    case game::SolveAnswer::Unknown:
      break;
  }
  return UNKNOWN;
}

}  // namespace tilestack
