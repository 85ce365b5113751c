#include "game/rules/HandRules.h"

#include <algorithm>
#include <climits>

namespace game {

// Matched tiles still sit in the vector but take up no room in the hand.
int32_t HandRules::Fullness(const std::vector<HandTile>& hand) {
  return static_cast<int32_t>(std::count_if(hand.begin(), hand.end(), [](const HandTile& t) { return !t.Matched; }));
}

int32_t HandRules::NextSortingOrder(const std::vector<HandTile>& hand, int32_t tileIconId) {
  if (hand.empty()) return 0;
  int32_t maxAll = INT32_MIN, maxSame = INT32_MIN;
  for (const HandTile& t : hand) {
    maxAll = std::max(maxAll, t.SortingOrder);
    if (t.TileIconId == tileIconId) maxSame = std::max(maxSame, t.SortingOrder);
  }
  // Keys come from this function or a checked save, so they stay far below the int range.
  return maxSame == INT32_MIN ? maxAll + SortingOrderSpace : maxSame + 1;
}

void HandRules::Sort(std::vector<HandTile>& hand) {
  // Insertion: a hand is a handful of tiles, nearly always sorted but for the one just added, and
  // stable_sort would allocate its buffer on every move.
  for (size_t i = 1; i < hand.size(); ++i) {
    for (size_t j = i; j > 0 && hand[j].SortingOrder < hand[j - 1].SortingOrder; --j) std::swap(hand[j], hand[j - 1]);
  }
}

std::vector<HandRules::Triple> HandRules::FindTriples(std::vector<HandTile>& hand) {
  std::vector<Triple> found;
  for (size_t i = 0; i < hand.size(); ++i) {
    if (hand[i].Matched) continue;
    // SIZE_MAX means not found yet.
    size_t j = SIZE_MAX, k = SIZE_MAX;
    for (size_t n = i + 1; n < hand.size(); ++n) {
      if (hand[n].Matched || hand[n].TileIconId != hand[i].TileIconId) continue;
      if (j == SIZE_MAX) {
        j = n;
      } else {
        k = n;
        break;
      }
    }
    if (k == SIZE_MAX) continue;
    // Flagging all three at once stops later passes of i from reusing them. Icons 4, 4, 7, 4 give
    // the triple {0, 1, 3}; members need not be adjacent.
    hand[i].Matched = hand[j].Matched = hand[k].Matched = true;
    found.push_back({i, j, k});
  }
  return found;
}

HandRules::AddResult HandRules::Add(std::vector<HandTile>& hand, HandTile tile) {
  tile.Matched = false;
  tile.SortingOrder = NextSortingOrder(hand, tile.TileIconId);
  hand.push_back(tile);
  Sort(hand);
  AddResult r;
  // The new tile is the last one with its key: stable sorting keeps equal keys in arrival order.
  for (size_t i = hand.size(); i-- > 0;) {
    if (hand[i].SortingOrder == tile.SortingOrder && hand[i].TileIconId == tile.TileIconId &&
        hand[i].Display == tile.Display) {
      r.index = i;
      break;
    }
  }
  // This only sets flags and moves nothing, so r.index stays valid. It must precede IsLost: a
  // seventh tile that completes a triple leaves four unmatched, which is no loss.
  r.triples = FindTriples(hand);
  r.lost = IsLost(hand);
  return r;
}

int32_t HandRules::OptimalIconToClear(const std::vector<HandTile>& hand, int32_t maxVariation) {
  int32_t best = -1, bestCount = 0;
  for (int32_t id = 0; id < maxVariation; ++id) {
    const auto count = static_cast<int32_t>(
        std::count_if(hand.begin(), hand.end(), [id](const HandTile& t) { return !t.Matched && t.TileIconId == id; }));
    // The strict comparison keeps the lowest id on a tie.
    if (count > bestCount) {
      best = id;
      bestCount = count;
    }
  }
  return best;
}

// The hand is taken by value, so the trial pulls never touch the caller's tiles. Icon counts 2, 2,
// 1, 1, 1 for ids 0..4 give pulls 0 and 1, taking the unmatched count from 7 to 5 to 3.
std::vector<int32_t> HandRules::ContinuePulls(std::vector<HandTile> hand, int32_t maxVariation) {
  std::vector<int32_t> pulls;
  for (int n = 0; n < 6 && Fullness(hand) > 3; ++n) {
    const int32_t icon = OptimalIconToClear(hand, maxVariation);
    if (icon < 0) break;
    pulls.push_back(icon);
    HandTile t;
    t.TileIconId = icon;
    Add(hand, t);
  }
  return pulls;
}

std::vector<int32_t> HandRules::MissingPerIcon(const std::vector<int32_t>& boardCounts) {
  std::vector<int32_t> missing(boardCounts.size());
  // A count of 7 leaves 1, so 2 are missing; the outer % 3 turns the 3 of an exact multiple into
  // 0.
  for (size_t i = 0; i < boardCounts.size(); ++i) missing[i] = (3 - boardCounts[i] % 3) % 3;
  return missing;
}

}  // namespace game
