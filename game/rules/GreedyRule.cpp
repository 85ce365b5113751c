#include "game/rules/GreedyRule.h"

#include <algorithm>
#include <array>

namespace game {

int GreedyRule::Choose(const std::vector<Tile>& tiles, const std::vector<int32_t>& handIcons) {
  std::array<int, 64> inHand{};
  for (const int32_t icon : handIcons) {
    if (icon >= 0 && icon < 64) ++inHand[static_cast<size_t>(icon)];
  }
  std::array<int, 64> exposedOf{};
  for (const Tile& t : tiles) {
    if (t.exposed && t.icon >= 0 && t.icon < 64) ++exposedOf[static_cast<size_t>(t.icon)];
  }
  const auto handFull = static_cast<int>(handIcons.size());
  int best = -1;
  long bestScore = -1000000;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Tile& t = tiles[i];
    if (!t.exposed) continue;
    const size_t icon = static_cast<size_t>(std::clamp(t.icon, 0, 63));
    long score = 0;
    if (inHand[icon] == 2) {
      score = 100000;
    } else if (inHand[icon] == 1) {
      score = 50000 + exposedOf[icon] * 100;
    } else {
      score = exposedOf[icon] >= 3 ? 20000 : (exposedOf[icon] * 1000);
      if (handFull >= 5) score -= 60000;
    }
    score += t.position.z * 10;  // higher layers free more tiles below
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace game
