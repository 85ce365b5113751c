#include "sdk/ads/AdShapes.h"

#include "engine/DrawList.h"

namespace QIV::Services {

void AdShapes::Submit(engine::DrawList& list) const {
  if (boxes.empty()) return;
  // One item: the boxes keep the order given, later ones over earlier ones.
  list.BeginItem(sortingLayer, sortingOrder, 0, this);
  for (const Box& b : boxes) {
    const engine::Vec2 corners[4] = {
        {b.world.x, b.world.y}, {b.world.XMax(), b.world.y}, {b.world.XMax(), b.world.YMax()}, {b.world.x, b.world.YMax()}};
    list.AddQuad(corners, {0, 0}, {1, 1}, b.color * color);
  }
  list.EndItem();
}

}  // namespace QIV::Services
