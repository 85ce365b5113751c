#pragma once
// The board's stored JSON text, kept between saves. The board is saved after every tap and a tap
// changes one or two nodes of a few hundred, so the text is patched where the nodes differ from
// the ones it was last written for instead of being written whole; it is byte for byte what the
// JSON serializer writes for BoardSaveData. The board names the nodes it may have changed (Touch),
// so a save looks at those alone; TouchAll makes the next save compare every node.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/BoardTrieNode.h"

namespace game {

class BoardSaveText {
 public:
  // The text for these sizes and nodes.
  const std::string& Update(int32_t width, int32_t height, int32_t depth, const std::vector<BoardTrieNode>& nodes);
  void Touch(size_t index) {
    if (_touchedAll) return;
    if (_touched.size() < kMostTouched) _touched.push_back(static_cast<uint32_t>(index));
    else _touchedAll = true;
  }
  void TouchAll() { _touchedAll = true; }

 private:
  static constexpr size_t kMostTouched = 64;
  void WriteWhole(int32_t width, int32_t height, int32_t depth, const std::vector<BoardTrieNode>& nodes);
  void Patch(size_t index, const BoardTrieNode& node);

  std::string _text;
  int32_t _sizes[3] = {-1, -1, -1};
  std::vector<BoardTrieNode> _written;  // the nodes _text was written for
  std::vector<uint32_t> _starts;        // where each node's object starts in _text (its '{')
  std::vector<uint32_t> _touched;       // nodes possibly changed since the last Update
  bool _touchedAll = true;
};

}  // namespace game
