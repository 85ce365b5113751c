/*
 * Simulates one deal with BotPolicy's choices, keeping its own blocker counts, tile list and hand
 * while the solver board is only read.
 */
#include "app/tools/DealPlayout.h"

#include <algorithm>
#include <vector>

#include "app/tools/BotPolicy.h"

namespace tilestack {

bool DealPlayout::Play(const game::SolverBoard& board, Bot bot, uint32_t rng) {
  // A xorshift state of zero stays zero for good, so it is replaced.
  if (rng == 0) rng = 1;
  const size_t n = board.TileCount();
  std::vector<uint16_t> blockers(n);
  std::vector<BotTile> tiles(n);
  std::vector<size_t> number(n);  // tile number of each entry of tiles
  for (size_t i = 0; i < n; ++i) {
    blockers[i] = board.BlockerCount(i);
    tiles[i] = {board.TileAt(i).position, board.TileAt(i).iconId, blockers[i] == 0};
    number[i] = i;
  }
  if (board.HandTotal() >= game::SolverBoard::HAND_LIMIT) return false;
  std::vector<int32_t> hand;
  for (size_t c = 0; c < board.IconCount(); ++c) {
    for (int k = 0; k < board.HandCount(c); ++k) hand.push_back(board.IconId(c));
  }
  while (!tiles.empty()) {
    const int pick = bot == Bot::Greedy ? BotPolicy::ChooseGreedy(tiles, hand) : BotPolicy::ChooseRandom(tiles, rng);
    if (pick < 0) return false;
    // Positions in tiles shift with each erase; number is erased in step and still gives the
    // board's own tile number.
    const size_t t = number[static_cast<size_t>(pick)];
    const int32_t icon = tiles[static_cast<size_t>(pick)].icon;
    tiles.erase(tiles.begin() + pick);
    number.erase(number.begin() + pick);
    for (const uint16_t* u = board.CoversBegin(t); u != board.CoversEnd(t); ++u) {
      // The tile becomes pickable when its last blocker leaves. Until then it cannot have been
      // picked, so the search finds it.
      if (--blockers[*u] == 0) {
        const auto at = std::find(number.begin(), number.end(), *u);
        tiles[static_cast<size_t>(at - number.begin())].exposed = true;
      }
    }
    // Tested before the hand grows, so taking the last tile wins whatever the hand holds.
    if (tiles.empty()) return true;
    hand.push_back(icon);
    // Every icon with three unmatched in the hand leaves, as the hand's match check does.
    for (size_t i = 0; i < hand.size(); ++i) {
      if (std::count(hand.begin(), hand.end(), hand[i]) >= 3) {
        const int32_t matched = hand[i];
        int removed = 0;
        hand.erase(std::remove_if(hand.begin(), hand.end(), [&](int32_t h) { return h == matched && removed++ < 3; }),
                   hand.end());
        // Wraps to 0 on the loop's increment, restarting the scan because the erase moved the
        // remaining icons.
        i = static_cast<size_t>(-1);
      }
    }
    if (static_cast<int32_t>(hand.size()) >= game::SolverBoard::HAND_LIMIT) return false;
  }
  return true;
}

}  // namespace tilestack
