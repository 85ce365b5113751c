#include "game/board/BoardSaveText.h"

#include <charconv>
#include <string_view>

namespace game {
namespace {

constexpr std::string_view kWith = "{\"HasTile\":true,\"TileIconId\":";
constexpr std::string_view kWithout = "{\"HasTile\":false,\"TileIconId\":";

// One node's object, without the comma before it; returns its length (at most 48 bytes).
size_t WriteNode(const BoardTrieNode& node, char* out) {
  const std::string_view head = node.HasTile ? kWith : kWithout;
  head.copy(out, head.size());
  char* end = std::to_chars(out + head.size(), out + 47, node.TileIconId).ptr;
  *end++ = '}';
  return static_cast<size_t>(end - out);
}

// More changed nodes than this (a new deal, a restore) are cheaper written whole.
constexpr size_t kMostPatches = 16;

}  // namespace

const std::string& BoardSaveText::Update(int32_t width, int32_t height, int32_t depth,
                                         const std::vector<BoardTrieNode>& nodes) {
  if (width != _sizes[0] || height != _sizes[1] || depth != _sizes[2] || nodes.size() != _written.size()) {
    WriteWhole(width, height, depth, nodes);
    return _text;
  }
  if (!_touchedAll) {
    for (const uint32_t i : _touched) {
      if (i >= nodes.size() || nodes[i] == _written[i]) continue;
      Patch(i, nodes[i]);
      _written[i] = nodes[i];
    }
    _touched.clear();
    return _text;
  }
  size_t changed = 0;
  for (size_t i = 0; i < nodes.size(); ++i) changed += nodes[i] == _written[i] ? 0u : 1u;
  _touchedAll = false;
  _touched.clear();
  if (changed > kMostPatches) {
    WriteWhole(width, height, depth, nodes);
    return _text;
  }
  for (size_t i = 0; changed > 0 && i < nodes.size(); ++i) {
    if (nodes[i] == _written[i]) continue;
    Patch(i, nodes[i]);
    _written[i] = nodes[i];
    --changed;
  }
  return _text;
}

void BoardSaveText::WriteWhole(int32_t width, int32_t height, int32_t depth, const std::vector<BoardTrieNode>& nodes) {
  _touchedAll = false;
  _touched.clear();
  _sizes[0] = width;
  _sizes[1] = height;
  _sizes[2] = depth;
  _written = nodes;
  _starts.resize(nodes.size());
  _text.clear();
  _text.reserve(64 + nodes.size() * 36);
  _text += "{\"width\":";
  _text += std::to_string(width);
  _text += ",\"height\":";
  _text += std::to_string(height);
  _text += ",\"depth\":";
  _text += std::to_string(depth);
  _text += ",\"nodes\":[";
  char object[48];
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i) _text += ',';
    _starts[i] = static_cast<uint32_t>(_text.size());
    _text.append(object, WriteNode(nodes[i], object));
  }
  _text += "]}";
}

void BoardSaveText::Patch(size_t index, const BoardTrieNode& node) {
  // The object ends before the next one's comma, or before the closing "]}".
  const size_t start = _starts[index];
  const size_t end = index + 1 < _starts.size() ? _starts[index + 1] - 1 : _text.size() - 2;
  char object[48];
  const size_t length = WriteNode(node, object);
  _text.replace(start, end - start, object, length);
  const int64_t shift = static_cast<int64_t>(length) - static_cast<int64_t>(end - start);
  if (shift == 0) return;
  for (size_t i = index + 1; i < _starts.size(); ++i) _starts[i] = static_cast<uint32_t>(_starts[i] + shift);
}

}  // namespace game
