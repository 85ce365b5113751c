#include "game/board/BoardTrie.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "game/board/BoardSaveData.h"
#include "game/board/PuzzleData.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

constexpr const char* LOG_TAG = "BoardTrie";

std::string Describe(const BoardPosition& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// Why a stored record cannot be a board, or empty when it fits.
std::string Misfit(const BoardSaveData& record) {
  const auto sizeOk = [](int32_t v, int32_t most) { return v >= 1 && v <= most; };
  if (!sizeOk(record.width, BoardTrie::MAX_SAVED_DIMENSION) || !sizeOk(record.height, BoardTrie::MAX_SAVED_DIMENSION) ||
      !sizeOk(record.depth, BoardTrie::MAX_SAVED_DEPTH))
    return "sizes " + std::to_string(record.width) + " x " + std::to_string(record.height) + " x " +
           std::to_string(record.depth) + " are outside 1.." + std::to_string(BoardTrie::MAX_SAVED_DIMENSION) +
           " x 1.." + std::to_string(BoardTrie::MAX_SAVED_DIMENSION) + " x 1.." +
           std::to_string(BoardTrie::MAX_SAVED_DEPTH);
  // Widened to 64 bits so the product is not limited to int32_t. The nodes must match it exactly,
  // since indexing relies on one node per cell.
  const int64_t cells = int64_t{record.width} * record.height * record.depth;
  if (static_cast<int64_t>(record.nodes.size()) != cells)
    return std::to_string(record.nodes.size()) + " nodes for " + std::to_string(cells) + " cells";
  return {};
}

}  // namespace

BoardTrie::BoardTrie(int32_t maxWidth, int32_t maxHeight, int32_t maxDepth)
    : _width(maxWidth > 0 ? maxWidth : 0), _height(maxHeight > 0 ? maxHeight : 0), _depth(maxDepth > 0 ? maxDepth : 0) {
  if (_width != maxWidth || _height != maxHeight || _depth != maxDepth)
    engine::Log::Error(LOG_TAG, "Board sizes " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight) +
                                    " x " + std::to_string(maxDepth) + " are negative; using " +
                                    std::to_string(_width) + " x " + std::to_string(_height) + " x " +
                                    std::to_string(_depth));
  // By now negative sizes are 0, so the casts cannot wrap. A zero in any size gives an empty list.
  _nodes.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * static_cast<size_t>(_depth),
                BoardTrieNode{});
}

BoardTrie::BoardTrie(bool& success) {
  success = false;
  BoardSaveData record = QIV::Saving::QIVSave::LoadJsonObject<BoardSaveData>(SaveDataKey, BoardSaveData{});
  // Width 0 is also what the fallback record carries, so having no save ends here without an error
  // in the log.
  if (record.width == 0) return;
  if (const std::string why = Misfit(record); !why.empty()) {
    engine::Log::Error(LOG_TAG, std::string("Saved board under \"") + SaveDataKey + "\" does not fit (" + why +
                                    "); starting a new board");
    return;
  }
  // Reached once the record fits. The earlier returns leave the sizes at 0 and the list empty,
  // which makes every position out of bounds.
  _width = record.width;
  _height = record.height;
  _depth = record.depth;
  _nodes = std::move(record.nodes);
  success = true;
}

void BoardTrie::WriteSaveText(std::string& out) const { out = _saveText.Update(_width, _height, _depth, _nodes); }

bool BoardTrie::SaveBoard() const {
  return QIV::Saving::QIVSave::SaveString(SaveDataKey, _saveText.Update(_width, _height, _depth, _nodes));
}

void BoardTrie::Clear() {
  _saveText.TouchAll();
  for (BoardTrieNode& n : _nodes) n.RemoveTile();
}

bool BoardTrie::BoardEmpty() const {
  for (const BoardTrieNode& n : _nodes)
    if (n.HasTile) return false;
  return true;
}

// Adds to whatever the board already holds, and a position listed twice still marks one tile. Icon
// ids are left alone.
void BoardTrie::CreatePuzzle(const PuzzleData& data) {
  for (const BoardPosition& p : data.tilePositions)
    if (BoardTrieNode* node = GetNode(p)) node->AddTile();
}

void BoardTrie::SetTileIconId(const BoardPosition& position, int32_t id) {
  BoardTrieNode* node = GetNode(position);
  if (node == nullptr) {
    engine::Log::Error(LOG_TAG, "SetTileIconId at " + Describe(position) + " is outside the " +
                                    std::to_string(_width) + " x " + std::to_string(_height) + " x " +
                                    std::to_string(_depth) +
                                    " board. This should never happen and most likely was caused by something "
                                    "else breaking");
    return;
  }
  node->SetIconID(id);
}

BoardTrieNode* BoardTrie::GetNode(const BoardPosition& position) {
  if (OutOfBounds(position)) return nullptr;
  // Whoever asks for a node it may change: the next save looks at it.
  const auto index = static_cast<size_t>(Index3Dto1D(position));
  _saveText.Touch(index);
  return &_nodes[index];
}

const BoardTrieNode* BoardTrie::GetNode(const BoardPosition& position) const {
  if (OutOfBounds(position)) return nullptr;
  return &_nodes[static_cast<size_t>(Index3Dto1D(position))];
}

// Undoes Index3Dto1D. On an 8 x 8 board, index 75 leaves r = 11 and gives x 3, y 1, z 1, and 8 *
// (1 + 1 * 8) + 3 is 75 again. A board without cells returns the origin instead of dividing by
// zero.
BoardPosition BoardTrie::Index1Dto3D(int32_t index) const {
  const int32_t a = _width * _height;
  if (a == 0) return {};
  const int32_t r = index % a;
  return {r % _width, r / _width, index / a};
}

void BoardTrie::RemoveTile(const BoardPosition& position) {
  if (BoardTrieNode* node = GetNode(position)) node->RemoveTile();
}

bool BoardTrie::Exposed(const BoardPosition& p) const {
  // Layers of the same parity line up, so one cell per layer is enough.
  for (int32_t z = p.z + 2; z < _depth; z += 2)
    if (WillBlock({p.x, p.y, z})) return false;
  // An odd cell overlaps the even cells at +0/+1; an even cell overlaps the odd cells at -1/+0.
  const int32_t lo = (p.z % 2 != 0) ? 0 : -1;
  // For (2, 3, 0) this tests x 1 to 2 and y 2 to 3 on layer 1; for (2, 3, 1) it tests x 2 to 3 and
  // y 3 to 4 on layer 2. Neighbours off the board never block, so border cells need no special
  // case.
  for (int32_t z = p.z + 1; z < _depth; z += 2) {
    if (WillBlock({p.x + lo, p.y + lo, z}) || WillBlock({p.x + lo + 1, p.y + lo, z}) ||
        WillBlock({p.x + lo, p.y + lo + 1, z}) || WillBlock({p.x + lo + 1, p.y + lo + 1, z}))
      return false;
  }
  return true;
}

}  // namespace game
