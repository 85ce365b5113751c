/*
 * Gathers a frame's geometry in shared vertex and index arrays, with each item naming a range of
 * indices. Geometry for an item is added between BeginItem and EndItem. Sort moves only the items,
 * so their ranges stay valid.
 */
#include "engine/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::Clear() {
  vertices.clear();
  indices.clear();
  items.clear();
  _sequence = 0;
}

// Indices count from the start of the shared vertex array, so callers must add the returned base
// to their own.
uint32_t DrawList::BeginItem(int32_t layer, int32_t order, TextureId texture, const void* source) {
  DrawItem item;
  item.sortingLayer = layer;
  item.sortingOrder = order;
  item.sequence = _sequence++;
  item.texture = texture;
  item.firstIndex = static_cast<uint32_t>(indices.size());
  item.source = source;
  items.push_back(item);
  return static_cast<uint32_t>(vertices.size());
}

// Closes the newest item, so items cannot nest and a BeginItem must have come first.
void DrawList::EndItem() {
  DrawItem& item = items.back();
  item.indexCount = static_cast<uint32_t>(indices.size()) - item.firstIndex;
}

void DrawList::AddQuad(const Vec2 c[4], Vec2 uvMin, Vec2 uvMax, const Color& color) {
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  // uv v grows downwards in the image; world y grows upwards.
  vertices.push_back({c[0], color, {uvMin.x, uvMax.y}});
  vertices.push_back({c[1], color, {uvMax.x, uvMax.y}});
  vertices.push_back({c[2], color, {uvMax.x, uvMin.y}});
  vertices.push_back({c[3], color, {uvMin.x, uvMin.y}});
  // Two triangles share the diagonal from c[0] to c[2]; with base 4 the indices are 4, 5, 6, 4, 6,
  // 7.
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  for (uint32_t i : idx) indices.push_back(base + i);
}

void DrawList::Sort() {
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // std::sort is not stable, so the sequence keeps equal items in submission order.
    return a.sequence < b.sequence;
  });
}

}  // namespace engine
