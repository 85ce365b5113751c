#include "game/rules/LevelRules.h"

#include <algorithm>
#include <utility>

namespace game {

std::vector<int32_t> LevelRules::GroupDivisions(int32_t tripleCount, int32_t iconVariants, int32_t maxVariation,
                                                engine::RandomSource& random) {
  // Capping n at tripleCount gives every group at least one triple on a non-empty board. DealIcons
  // needs that, as it moves on only when its running count equals the group's size.
  int32_t n = std::min({tripleCount, iconVariants, maxVariation});
  if (n < 1) n = 1;  // an empty board or table: one group keeps the dealing in range
  std::vector<int32_t> groups(static_cast<size_t>(n), tripleCount / n);
  // For 14 triples in 4 groups, each starts with 3 and two draws add the rest; one group may be
  // drawn twice.
  for (int32_t i = 0; i < tripleCount % n; ++i) ++groups[static_cast<size_t>(random.Range(0, n))];
  return groups;
}

std::vector<int32_t> LevelRules::DealIcons(size_t positionCount, const std::vector<int32_t>& groups) {
  std::vector<int32_t> ids;
  ids.reserve(positionCount);
  int32_t id = 0, tileInTriple = 0, triplesOfId = 0;
  for (size_t i = 0; i < positionCount; ++i) {
    ids.push_back(id);
    if (++tileInTriple == 3) {
      tileInTriple = 0;
      ++triplesOfId;
      // Groups {2, 1} over nine positions give six 0s and three 1s. The size test guards the
      // lookup once id has passed the last group.
      if (static_cast<size_t>(id) < groups.size() && triplesOfId == groups[static_cast<size_t>(id)]) {
        ++id;
        triplesOfId = 0;
      }
    }
  }
  return ids;
}

namespace {
LevelRules::MoveResult Move(BoardTrie& board, std::vector<HandTile>& hand, const BoardPosition& p,
                            TileDisplay* display) {
  LevelRules::MoveResult r;
  const BoardTrieNode* node = board.GetNode(p);
  if (!node || !node->HasTile) return r;
  HandTile t;
  // The icon is copied before RemoveTile, because node points into the board being changed.
  t.TileIconId = node->TileIconId;
  t.Display = display;
  board.RemoveTile(p);
  r.taken = true;
  r.hand = HandRules::Add(hand, t);
  r.won = board.BoardEmpty();
  r.lost = r.hand.lost;
  return r;
}
}  // namespace

LevelRules::MoveResult LevelRules::Take(BoardTrie& board, std::vector<HandTile>& hand, const BoardPosition& p,
                                        TileDisplay* display) {
  // Never an eighth tile: a press while the hand is full is ignored.
  if (HandRules::IsLost(hand) || !board.Exposed(p)) return {};
  return Move(board, hand, p, display);
}

void LevelRules::ShuffleIcons(BoardTrie& board, engine::RandomSource& random) {
  std::vector<int32_t> cells, icons;
  const auto& nodes = board.AllNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].HasTile) continue;
    cells.push_back(static_cast<int32_t>(i));
    icons.push_back(nodes[i].TileIconId);
  }
  // Fisher-Yates over the icons, written back in the same cell order.
  for (size_t i = icons.size(); i > 1; --i) {
    const auto j = static_cast<size_t>(random.Range(0, static_cast<int32_t>(i)));
    std::swap(icons[i - 1], icons[j]);
  }
  for (size_t i = 0; i < cells.size(); ++i) board.SetTileIconId(board.Index1Dto3D(cells[i]), icons[i]);
}

LevelRules::MoveResult LevelRules::Pull(BoardTrie& board, std::vector<HandTile>& hand, const BoardPosition& p,
                                        TileDisplay* display) {
  MoveResult r = Move(board, hand, p, display);
  // Clears only the move's own flag; r.hand.lost keeps what Add found.
  r.lost = false;
  return r;
}

}  // namespace game
