#pragma once
// The board's stored JSON text, kept between saves. The board is saved after every tap and a tap
// changes one or two nodes of a few hundred, so the text is patched where the nodes differ from
// the ones it was last written for instead of being written whole; it is byte for byte what the
// JSON serializer writes for BoardSaveData.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/BoardTrieNode.h"

namespace game {

class BoardSaveText {
 public:
  // The text for these sizes and nodes.
  const std::string& Update(int32_t width, int32_t height, int32_t depth, const std::vector<BoardTrieNode>& nodes);

 private:
  void WriteWhole(int32_t width, int32_t height, int32_t depth, const std::vector<BoardTrieNode>& nodes);
  void Patch(size_t index, const BoardTrieNode& node);

  std::string _text;
  int32_t _sizes[3] = {-1, -1, -1};
  std::vector<BoardTrieNode> _written;  // the nodes _text was written for
  std::vector<uint32_t> _starts;        // where each node's object starts in _text (its '{')
};

}  // namespace game
