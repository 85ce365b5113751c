#include "game/solver/SolverBoard.h"

#include <algorithm>

#include "game/board/BoardTrie.h"
#include "game/board/PuzzleData.h"

namespace game {

uint16_t SolverBoard::DenseIcon(int32_t id) {
  const auto it = std::find(_iconIds.begin(), _iconIds.end(), id);
  if (it != _iconIds.end()) return static_cast<uint16_t>(it - _iconIds.begin());
  _iconIds.push_back(id);
  _hand.push_back(0);
  return static_cast<uint16_t>(_iconIds.size() - 1);
}

SolverBoard::SolverBoard(int32_t width, int32_t height, int32_t depth, const std::vector<Tile>& tiles,
                         const std::vector<int32_t>& handIcons) {
  // The solver's own bound, wider than a saved board's: tests and tools pose tall narrow towers.
  constexpr int32_t MAX_SIDE = 64;
  const bool sized = width > 0 && height > 0 && depth > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
                     depth <= MAX_SIDE;
  const size_t cells = sized ? static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth) : 0;
  // Cell -> tile number + 1 (0: no tile), for the cover lookups below.
  std::vector<uint32_t> cellTile(cells, 0);
  const auto cellOf = [&](int32_t x, int32_t y, int32_t z) -> int64_t {
    if (!sized || x < 0 || y < 0 || z < 0 || x >= width || y >= height || z >= depth) return -1;
    return (static_cast<int64_t>(z) * height + y) * width + x;
  };
  for (const Tile& t : tiles) {
    const int64_t c = cellOf(t.position.x, t.position.y, t.position.z);
    if (c < 0 || cellTile[static_cast<size_t>(c)] != 0) continue;
    if (_tiles.size() == MAX_TILES) {
      _problem = "the board holds more than " + std::to_string(MAX_TILES) + " tiles";
      _tiles.clear();
      break;
    }
    _tiles.push_back(t);
    cellTile[static_cast<size_t>(c)] = static_cast<uint32_t>(_tiles.size());
  }
  if (!_problem.empty()) return;

  _icon.reserve(_tiles.size());
  for (const Tile& t : _tiles) _icon.push_back(DenseIcon(t.iconId));
  // Past seven the game is lost whatever the icons are: only the count matters then.
  _handTotal = static_cast<int32_t>(std::min<size_t>(handIcons.size(), HAND_LIMIT));
  if (handIcons.size() < HAND_LIMIT) {
    for (const int32_t id : handIcons) ++_hand[DenseIcon(id)];
  }

  // The uncovered rule of the board: a tile is covered by the same cell of every higher layer of its
  // own parity, and by the four overlapping cells of every higher layer of the other parity.
  std::vector<std::vector<uint16_t>> covers(_tiles.size());
  _blockers.assign(_tiles.size(), 0);
  for (size_t i = 0; i < _tiles.size(); ++i) {
    const BoardPosition p = _tiles[i].position;
    const auto blockedBy = [&](int32_t x, int32_t y, int32_t z) {
      const int64_t c = cellOf(x, y, z);
      if (c < 0 || cellTile[static_cast<size_t>(c)] == 0) return;
      covers[cellTile[static_cast<size_t>(c)] - 1].push_back(static_cast<uint16_t>(i));
      ++_blockers[i];
    };
    for (int32_t z = p.z + 2; z < depth; z += 2) blockedBy(p.x, p.y, z);
    const int32_t d = p.z % 2 == 1 ? 0 : -1;
    for (int32_t z = p.z + 1; z < depth; z += 2) {
      blockedBy(p.x + d, p.y + d, z);
      blockedBy(p.x + d + 1, p.y + d, z);
      blockedBy(p.x + d, p.y + d + 1, z);
      blockedBy(p.x + d + 1, p.y + d + 1, z);
    }
  }
  _coverStart.reserve(_tiles.size() + 1);
  _coverStart.push_back(0);
  for (const auto& list : covers) {
    _covers.insert(_covers.end(), list.begin(), list.end());
    _coverStart.push_back(static_cast<uint32_t>(_covers.size()));
  }
}

SolverBoard SolverBoard::FromBoard(const BoardTrie& board, const std::vector<int32_t>& handIcons) {
  std::vector<Tile> tiles;
  const auto& nodes = board.AllNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].HasTile) tiles.push_back({board.Index1Dto3D(static_cast<int32_t>(i)), nodes[i].TileIconId});
  }
  return SolverBoard(board.Width(), board.Height(), board.Depth(), tiles, handIcons);
}

SolverBoard SolverBoard::FromDeal(const PuzzleData& puzzle, const std::vector<int32_t>& ids) {
  std::vector<Tile> tiles;
  tiles.reserve(puzzle.tilePositions.size());
  for (size_t i = 0; i < puzzle.tilePositions.size() && i < ids.size(); ++i) tiles.push_back({puzzle.tilePositions[i], ids[i]});
  return SolverBoard(puzzle.baseLayerWidth, puzzle.baseLayerHeight, puzzle.maxDepth, tiles, {});
}

}  // namespace game
