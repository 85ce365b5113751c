#include "app/tools/BotPolicy.h"

#include <algorithm>
#include <array>

#include "game/rules/GreedyRule.h"

namespace tilestack {

uint32_t BotPolicy::Next(uint32_t& rng) {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return rng;
}

int BotPolicy::ChooseRandom(const std::vector<BotTile>& tiles, uint32_t& rng) {
  int exposedCount = 0;
  for (const BotTile& t : tiles) exposedCount += t.exposed ? 1 : 0;
  if (exposedCount == 0) return -1;
  int pick = static_cast<int>(Next(rng) % static_cast<uint32_t>(exposedCount));
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].exposed && pick-- == 0) return static_cast<int>(i);
  }
  return -1;
}

int BotPolicy::ChooseGreedy(const std::vector<BotTile>& tiles, const std::vector<int32_t>& handIcons) {
  std::vector<game::GreedyRule::Tile> rule;
  rule.reserve(tiles.size());
  for (const BotTile& t : tiles) rule.push_back({t.position, t.icon, t.exposed});
  return game::GreedyRule::Choose(rule, handIcons);
}

}  // namespace tilestack
