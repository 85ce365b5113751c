#include "app/tools/ShapeTool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <charconv>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/tools/DealPlayout.h"
#include "app/tools/LevelDeal.h"
#include "engine/Assets.h"
#include "game/solver/DealSolver.h"
#include "game/board/BoardTrie.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/puzzle/PuzzleBuilder.h"
#include "game/puzzle/PuzzleTemplateSet.h"

namespace tilestack {
namespace {

using game::PuzzleLayer;

constexpr int32_t MAX_LEVEL_SPAN = 1'000'000;
constexpr int32_t MAX_LEVEL = game::LevelProgressionManager::MAX_LEVEL;
constexpr int32_t MAX_VARIANCE = 10'000;  // far above any catalogue; keeps MAX - CYCLE in range

struct ShapeOptions {
  std::optional<int32_t> level;
  std::optional<std::pair<int32_t, int32_t>> levels;
  bool stats = false;
  int32_t deals = 0;
  int32_t budgetMs = 1000;
  int32_t jobs = 4;
  int32_t maxVariance = 12;
  int32_t cyclicalVariance = 3;
  std::string assets;
};

// The whole text must be a number: "12x", an empty text, a leading plus or space, and a value
// beyond 32 bits all fail. On failure out may already have changed ("12x" leaves 12 in it), so
// callers drop it.
bool ParseInt(const std::string& text, int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first separator after position 0. With '-' the text "-5-10" gives -5 and 10, which
// the caller's range check can then reject, and "7" fails because there is nothing to split at.
bool ParsePair(const std::string& text, char separator, int32_t& a, int32_t& b) {
  const size_t at = text.find(separator, 1);  // from 1 so a leading minus is not the separator
  return at != std::string::npos && ParseInt(text.substr(0, at), a) && ParseInt(text.substr(at + 1), b);
}

// Empty optional with the reason in error on a usage error.
std::optional<ShapeOptions> Parse(const std::vector<std::string>& args, std::string& error) {
  const FlagTable::Parsed p = ShapeFlags().Parse(args);
  if (p.outcome != FlagTable::Parsed::Outcome::Ok) return error = p.error, std::nullopt;
  if (!p.words.empty()) return error = "takes no word " + p.words.front(), std::nullopt;
  ShapeOptions o;
  int32_t lo = 0, hi = 0;
  if (p.Has("--level")) {
    ParseInt(p.Get("--level"), lo);
    o.level = lo;
  }
  if (p.Has("--levels")) {
    ParsePair(p.Get("--levels"), '-', lo, hi);
    o.levels = std::make_pair(lo, hi);
  }
  o.stats = p.Has("--stats");
  if (p.Has("--deals")) ParseInt(p.Get("--deals"), o.deals);
  if (p.Has("--budget-ms")) ParseInt(p.Get("--budget-ms"), o.budgetMs);
  if (p.Has("--jobs")) ParseInt(p.Get("--jobs"), o.jobs);
  if (p.Has("--variance")) ParsePair(p.Get("--variance"), ',', o.maxVariance, o.cyclicalVariance);
  o.assets = p.Get("--assets");
  if (o.level.has_value() == o.levels.has_value()) return error = "give one of --level or --levels", std::nullopt;
  if (o.stats && !o.levels) return error = "--stats goes with --levels", std::nullopt;
  if (o.deals > 0 && !o.stats) return error = "--deals goes with --stats", std::nullopt;
  o.jobs = std::min(o.jobs, 64);
  return o;
}

// Which asset and index a picked template came from, e.g. "odd #12".
std::string TemplateName(const game::PuzzleTemplateSet& set, const PuzzleLayer* layer) {
  // The pairs hold pointers to the set's own lists. Copying the lists here would give them new
  // addresses, and no layer would be found.
  for (const auto& [name, asset] : {std::pair<const char*, const game::PuzzleLayers*>{"even", &set.evenEvenLayers},
                                    {"odd", &set.oddOddLayers}}) {
    const auto& list = asset->smartLayers;
    // A template is recognised by where it lies in memory, not by its content, and its index is
    // its distance from the start of the list. The layer must therefore point into this very set;
    // any pointer outside both lists is named "empty".
    if (!list.empty() && layer >= list.data() && layer < list.data() + list.size())
      return std::string(name) + " #" + std::to_string(layer - list.data());
  }
  return "empty";
}

// The test runs one way: the lower layer has to list the upper one. The upper layer's width parity
// picks the list that the indices refer to, so an upper layer "odd #12" is a neighbour if
// alternateIndices of the lower one contains 12.
bool IsNeighbour(const game::PuzzleTemplateSet& set, const PuzzleLayer* below, const PuzzleLayer* above) {
  const auto& list = (above->width % 2 != 0 ? set.oddOddLayers : set.evenEvenLayers).smartLayers;
  if (list.empty() || above < list.data() || above >= list.data() + list.size()) return false;
  const auto index = static_cast<int32_t>(above - list.data());
  return std::find(below->alternateIndices.begin(), below->alternateIndices.end(), index) !=
         below->alternateIndices.end();
}

// Sets the whole puzzle up on a fresh board first, then asks about each tile, so the answer
// reflects the complete stack.
int CountExposed(const game::PuzzleData& p) {
  game::BoardTrie board(p.baseLayerWidth, p.baseLayerHeight, p.maxDepth);
  board.CreatePuzzle(p);
  int exposed = 0;
  for (const auto& t : p.tilePositions) exposed += board.Exposed(t) ? 1 : 0;
  return exposed;
}

void PrintLevel(std::ostream& out, const game::PuzzleTemplateSet& set, int32_t level, const game::PuzzleData& p,
                const std::vector<const PuzzleLayer*>& used) {
  const int32_t b = p.baseLayerWidth;
  out << "Level " << level << " (seed " << game::PuzzleBuilder::SeedForLevel(level) << "): base " << b << " x " << p.baseLayerHeight << ", depth "
      << p.maxDepth << ", " << p.tilePositions.size() << " tiles, " << CountExposed(p) << " uncovered at start, icon variance "
      << p.iconVarianceCount << "\n";

  // Indexed as [z][y][x]. The grid is b by b because the levels are built square, and the indexing
  // below is unchecked, so every tile must have x and y below b and z below maxDepth.
  std::vector<std::vector<std::vector<bool>>> cells(
      static_cast<size_t>(p.maxDepth),
      std::vector<std::vector<bool>>(static_cast<size_t>(b), std::vector<bool>(static_cast<size_t>(b), false)));
  std::vector<int> perLayer(static_cast<size_t>(p.maxDepth), 0);
  for (const auto& t : p.tilePositions) {
    cells[static_cast<size_t>(t.z)][static_cast<size_t>(t.y)][static_cast<size_t>(t.x)] = true;
    ++perLayer[static_cast<size_t>(t.z)];
  }

  for (int32_t z = 0; z < p.maxDepth; ++z) {
    // The depth may exceed the number of reported templates; such a layer still gets its tile
    // count and drawing, but no template name.
    const PuzzleLayer* layer = z < static_cast<int32_t>(used.size()) ? used[static_cast<size_t>(z)] : nullptr;
    out << "\nLayer " << z << ": " << perLayer[static_cast<size_t>(z)] << " tiles";
    if (layer) {
      out << ", " << layer->width << " wide, template " << TemplateName(set, layer);
      // The bottom layer has nothing beneath it to be compared with.
      if (z > 0 && !IsNeighbour(set, used[static_cast<size_t>(z - 1)], layer)) out << " (not a named neighbour)";
    }
    if (z % 2 != 0) out << ", half a cell right and down";
    out << "\n";
    // Two characters a cell; odd layers are drawn one character (half a cell) to the right.
    for (int32_t y = 0; y < b; ++y) {
      std::string row = z % 2 != 0 ? "   " : "  ";
      for (int32_t x = 0; x < b; ++x)
        row += cells[static_cast<size_t>(z)][static_cast<size_t>(y)][static_cast<size_t>(x)] ? "[]" : " .";
      out << row << "\n";
    }
  }

  // Top view at half-cell resolution: the highest layer over each quarter cell.
  out << "\nTop view (highest layer over each half cell):\n";
  // Each cell is two steps wide and high. A tile at x covers qx 2x and 2x+1 on an even layer, and
  // 2x+1 and 2x+2 on an odd one. For qx 4 that gives x = 2 on even layers and (4-1)/2 = 1 on odd
  // ones.
  for (int32_t qy = 0; qy < 2 * b; ++qy) {
    std::string row = "  ";
    for (int32_t qx = 0; qx < 2 * b; ++qx) {
      int top = -1;
      // Goes from the top layer down and stops at the first tile found, which hides whatever lies
      // under it.
      for (int32_t z = p.maxDepth - 1; z >= 0 && top < 0; --z) {
        const int32_t shift = z % 2;  // odd cells start half a cell later
        const int32_t x = (qx - shift) / 2, y = (qy - shift) / 2;
        // The sign has to be tested before the division result is used: for qx 0 on an odd layer,
        // -1/2 truncates to 0 and would wrongly hit the first cell.
        if (qx - shift < 0 || qy - shift < 0 || x >= b || y >= b) continue;
        if (cells[static_cast<size_t>(z)][static_cast<size_t>(y)][static_cast<size_t>(x)]) top = z;
      }
      row += top < 0 ? '.' : static_cast<char>('0' + top);
    }
    out << row << "\n";
  }

  // The ordered JSON type keeps keys in the order they were inserted instead of sorting them by
  // name.
  nlohmann::ordered_json j = p;
  out << "\nPuzzleData:\n" << j.dump() << "\n";
}

// Rows follow the map's key order. Percentages are shares of total, while bars are scaled to the
// largest count, which gets 40 marks: with a peak of 100, a count of 25 gets 10 marks and a count
// of 2 gets none.
template <class Map>
void PrintHistogram(std::ostream& out, const char* title, const Map& counts, int total) {
  out << title << "\n";
  // Starting at 1 keeps the bar's division valid even if no count is above zero.
  int peak = 1;
  for (const auto& [key, n] : counts) peak = std::max(peak, n);
  for (const auto& [key, n] : counts) {
    const double pct = total > 0 ? 100.0 * n / total : 0.0;
    out << "  " << std::setw(9) << key << ": " << std::setw(7) << n << "  " << std::setw(5) << std::fixed
        << std::setprecision(1) << pct << "%  " << std::string(static_cast<size_t>(40 * n / peak), '#') << "\n";
  }
}

void PrintStats(std::ostream& out, const game::PuzzleTemplateSet& set, const game::PuzzleBuilder& builder,
                const ShapeOptions& o) {
  const auto [lo, hi] = *o.levels;
  std::map<int, int> bases, depths, variances, tileBuckets;
  std::map<std::string, int> templateUse;
  std::vector<int> tileCounts, exposedCounts;
  int layers = 0, fallbacks = 0, notMultipleOfThree = 0;
  std::vector<const PuzzleLayer*> used;
  for (int32_t level = lo; level <= hi; ++level) {
    const game::PuzzleData p = builder.BuildSquarePuzzleForLevel(level, o.maxVariance, o.cyclicalVariance, -1, &used);
    const int tiles = static_cast<int>(p.tilePositions.size());
    ++bases[p.baseLayerWidth];
    ++depths[p.maxDepth];
    ++variances[p.iconVarianceCount];
    ++tileBuckets[tiles / 30 * 30];
    tileCounts.push_back(tiles);
    exposedCounts.push_back(CountExposed(p));
    notMultipleOfThree += tiles % 3 != 0 ? 1 : 0;
    for (size_t z = 0; z < used.size(); ++z) {
      ++templateUse[TemplateName(set, used[z])];
      if (z > 0) {
        ++layers;
        fallbacks += IsNeighbour(set, used[z - 1], used[z]) ? 0 : 1;
      }
    }
  }
  const int total = hi - lo + 1;
  const auto summary = [](std::vector<int> v) {
    std::sort(v.begin(), v.end());
    std::ostringstream s;
    s << "min " << v.front() << ", median " << v[v.size() / 2] << ", max " << v.back();
    return s.str();
  };
  out << "Levels " << lo << "-" << hi << " (" << total << " levels), icon variance " << o.maxVariance << ","
      << o.cyclicalVariance << "\n\n";
  PrintHistogram(out, "base size", bases, total);
  PrintHistogram(out, "depth", depths, total);
  std::map<std::string, int> buckets;
  for (const auto& [start, n] : tileBuckets) {
    std::ostringstream k;
    k << std::setw(3) << start << "-" << std::setw(3) << start + 29;
    buckets[k.str()] = n;
  }
  out << "tile count: " << summary(tileCounts) << "; not a multiple of three: " << notMultipleOfThree << "\n";
  PrintHistogram(out, "tile count", buckets, total);
  out << "uncovered at start: " << summary(exposedCounts) << "\n";
  PrintHistogram(out, "icon variance", variances, total);
  out << "neighbour fallbacks: " << fallbacks << " of " << layers << " stacked layers\n";

  out << "template use (layers built from each template):\n";
  for (const auto& [name, asset] : {std::pair<const char*, const game::PuzzleLayers*>{"even", &set.evenEvenLayers},
                                    {"odd", &set.oddOddLayers}}) {
    for (size_t i = 0; i < asset->smartLayers.size(); ++i) {
      const std::string key = std::string(name) + " #" + std::to_string(i);
      const auto it = templateUse.find(key);
      const PuzzleLayer& l = asset->smartLayers[i];
      out << "  " << std::setw(8) << key << "  " << l.width << " x " << l.height << ", " << std::setw(2)
          << l.tiles.size() << " tiles: " << std::setw(7) << (it == templateUse.end() ? 0 : it->second)
          << (it == templateUse.end() ? "  never used" : "") << "\n";
    }
  }
}

// The result slot of one deal, filled by whichever worker takes that deal and read only after all
// workers have ended.
struct DealOutcome {
  game::SolveAnswer answer = game::SolveAnswer::Unknown;
  uint64_t nodes = 0;
  double ms = 0;
  bool greedyWon = false;
  bool randomWon = false;
};

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Per band of 100 levels: how many seeded deals can be won at all, what deciding that costs, and
// how often each bot wins the same deals.
void PrintDifficulty(std::ostream& out, const game::PuzzleBuilder& builder, const ShapeOptions& o) {
  using Clock = std::chrono::steady_clock;
  const auto [lo, hi] = *o.levels;
  constexpr int32_t BAND = 100;
  out << "\ndeals: seeds 0-" << o.deals - 1 << " of every level, solver budget " << o.budgetMs << " ms\n";
  out << "   levels    deals  winnable  unwinnable  unknown   median ms    p99 ms    max ms  median states   greedy  random\n";
  std::vector<double> allMs;
  int64_t allDeals = 0, allWin = 0, allLost = 0, allUnknown = 0, allGreedy = 0, allRandom = 0;
  for (int32_t bandLo = lo; bandLo <= hi; bandLo = bandLo / BAND * BAND + BAND) {
    const int32_t bandHi = std::min(hi, bandLo / BAND * BAND + BAND - 1);
    // The deals are made here, one after another: dealing draws from the shared generator.
    std::vector<game::SolverBoard> boards;
    for (int32_t level = bandLo; level <= bandHi; ++level) {
      for (int32_t seed = 0; seed < o.deals; ++seed)
        boards.push_back(LevelDeal::Make(builder, level, seed, o.maxVariance, o.cyclicalVariance).Board());
    }
    std::vector<DealOutcome> outcomes(boards.size());
    std::atomic<size_t> nextDeal{0};
    const auto work = [&] {
      game::DealSolver solver;
      for (size_t i = nextDeal++; i < boards.size(); i = nextDeal++) {
        const auto started = Clock::now();
        const auto deadline = started + std::chrono::milliseconds(o.budgetMs);
        game::SolveLimits limits;
        limits.maxNodes = UINT64_MAX;
        limits.stop = [deadline] { return Clock::now() >= deadline; };
        const game::SolveResult r = solver.Solve(boards[i], limits);
        DealOutcome& d = outcomes[i];
        d.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        d.answer = r.answer;
        d.nodes = r.nodes;
        d.greedyWon = DealPlayout::Play(boards[i], DealPlayout::Bot::Greedy, 0);
        d.randomWon = DealPlayout::Play(boards[i], DealPlayout::Bot::Random, static_cast<uint32_t>(i + 1));
      }
    };
    std::vector<std::thread> workers;
    for (int32_t j = 1; j < o.jobs; ++j) workers.emplace_back(work);
    work();
    for (auto& w : workers) w.join();

    std::vector<double> ms, nodes;
    int64_t win = 0, lost = 0, unknown = 0, greedy = 0, random = 0;
    for (const DealOutcome& d : outcomes) {
      ms.push_back(d.ms);
      nodes.push_back(static_cast<double>(d.nodes));
      win += d.answer == game::SolveAnswer::Winnable ? 1 : 0;
      lost += d.answer == game::SolveAnswer::Unwinnable ? 1 : 0;
      unknown += d.answer == game::SolveAnswer::Unknown ? 1 : 0;
      greedy += d.greedyWon ? 1 : 0;
      random += d.randomWon ? 1 : 0;
    }
    allMs.insert(allMs.end(), ms.begin(), ms.end());
    allDeals += static_cast<int64_t>(outcomes.size());
    allWin += win;
    allLost += lost;
    allUnknown += unknown;
    allGreedy += greedy;
    allRandom += random;
    const auto pct = [&](int64_t k) { return 100.0 * static_cast<double>(k) / static_cast<double>(outcomes.size()); };
    char line[256];
    std::snprintf(line, sizeof line, "%4d-%-4d %8zu  %7.2f%%  %9.2f%%  %6.2f%%  %10.3f  %8.2f  %8.1f  %13.0f  %6.1f%%  %5.1f%%\n",
                  bandLo, bandHi, outcomes.size(), pct(win), pct(lost), pct(unknown), Quantile(ms, 0.5),
                  Quantile(ms, 0.99), Quantile(ms, 1.0), Quantile(nodes, 0.5), pct(greedy), pct(random));
    out << line << std::flush;
  }
  if (lo / BAND == hi / BAND) return;  // one band: its row is the total
  const auto pct = [&](int64_t k) { return allDeals ? 100.0 * static_cast<double>(k) / static_cast<double>(allDeals) : 0.0; };
  char line[256];
  std::snprintf(line, sizeof line, "%4d-%-4d %8lld  %7.2f%%  %9.2f%%  %6.2f%%  %10.3f  %8.2f  %8.1f  %13s  %6.1f%%  %5.1f%%\n",
                lo, hi, static_cast<long long>(allDeals), pct(allWin), pct(allLost), pct(allUnknown),
                Quantile(allMs, 0.5), Quantile(allMs, 0.99), Quantile(allMs, 1.0), "", pct(allGreedy), pct(allRandom));
  out << line;
}

}  // namespace

void PrintShape(std::ostream& out, const game::PuzzleTemplateSet& set, int32_t level, const game::PuzzleData& p,
                const std::vector<const PuzzleLayer*>& used) {
  PrintLevel(out, set, level, p, used);
}

FlagTable ShapeFlags() {
  FlagTable t("tilestack shape");
  t.Usage("--level N [--variance MAX,CYCLE]");
  t.Usage("--levels A-B [--stats [--deals K [--budget-ms MS] [--jobs J]]] [--variance MAX,CYCLE]");
  t.Notes("Prints a level's shape layer by layer, a top view and its PuzzleData JSON; with --stats the spread "
          "of base size, depth, tile count, icon variance, template use and neighbour fallbacks over the range.");
  t.Value("--level", "N", "print level N (zero-based) layer by layer, a top view and its PuzzleData JSON",
          flagcheck::Integer(0, MAX_LEVEL));
  t.Value("--levels", "A-B", "the same for every level from A to B, or with --stats their distribution",
          [](const std::string& v) -> std::string {
            int32_t lo = 0, hi = 0;
            if (!ParsePair(v, '-', lo, hi) || lo < 0 || hi < lo || hi > MAX_LEVEL)
              return "wants a range A-B with 0 <= A <= B <= " + std::to_string(MAX_LEVEL);
            if (hi - lo >= MAX_LEVEL_SPAN) return "spans at most " + std::to_string(MAX_LEVEL_SPAN) + " levels";
            return "";
          });
  t.Switch("--stats", "with --levels: the distribution instead of each level");
  t.Value("--variance", "MAX,CYCLE", "icon variance parameters (default 12,3; the wide test group uses 24,11)",
          [](const std::string& v) -> std::string {
            int32_t max = 0, cycle = 0;
            if (!ParsePair(v, ',', max, cycle) || cycle < 0 || cycle > max || max > MAX_VARIANCE)
              return "wants MAX,CYCLE with 0 <= CYCLE <= MAX <= " + std::to_string(MAX_VARIANCE);
            return "";
          });
  t.Value("--deals", "K",
          "with --stats: per band of 100 levels, deal seeds 0..K-1 of each level solved exactly (winnable share, "
          "solver effort) and played by the greedy and random bots",
          flagcheck::Integer(1, 1'000'000));
  t.Value("--budget-ms", "MS", "solver budget per deal (default 1000); a deal not decided in it is unknown",
          flagcheck::Integer(1, 1'000'000));
  t.Value("--jobs", "J", "deals solved in parallel (default 4, at most 64)", flagcheck::Integer(1, 1'000'000));
  t.AddAll(GameFlagRows({"--assets", "--log-level"}));
  return t;
}

int RunShapeTool(const std::vector<std::string>& args) {
  const FlagTable table = ShapeFlags();
  if (const int status = table.Finish(table.Parse(args)); status >= 0) return status;
  std::string error;
  const std::optional<ShapeOptions> options = Parse(args, error);
  if (!options) {
    std::cerr << table.ErrorLine(error);
    return 2;
  }
  if (!options->assets.empty()) engine::Assets::SetRoot(options->assets);

  std::optional<game::PuzzleTemplateSet> set;
  try {
    set = game::PuzzleTemplateSet::Load();
  } catch (const engine::AssetError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  const game::PuzzleBuilder builder(*set);
  std::ostream& out = std::cout;
  std::vector<const PuzzleLayer*> used;

  if (options->stats) {
    PrintStats(out, *set, builder, *options);
    if (options->deals > 0) PrintDifficulty(out, builder, *options);
    return 0;
  }
  const int32_t lo = options->level ? *options->level : options->levels->first;
  const int32_t hi = options->level ? *options->level : options->levels->second;
  for (int32_t level = lo; level <= hi; ++level) {
    const game::PuzzleData p =
        builder.BuildSquarePuzzleForLevel(level, options->maxVariance, options->cyclicalVariance, -1, &used);
    if (level > lo) out << "\n" << std::string(60, '=') << "\n\n";
    PrintLevel(out, *set, level, p, used);
  }
  return 0;
}

}  // namespace tilestack
