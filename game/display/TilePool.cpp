/*
 * Hands out displays from a queue and takes them back, switching each one's object on or off as it
 * crosses. Taking reads at the head, returning writes behind the last entry, and both wrap round
 * the ring. A new display is recorded and given room before it is queued, so the ring is not empty
 * when an index is reduced by its size.
 */
#include "game/display/TilePool.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/display/TileDisplay.h"

namespace game {

TileDisplay& TilePool::Make() {
  TileDisplay& tile = tileTemplate.Instantiate(scene(), &transform());
  tile.gameObject().SetActive(false);
  _made.push_back(&tile);
  GrowRing();
  return tile;
}

void TilePool::GrowRing() {
  // At three displays the ring grows to 3 + 1 + 1 = 5 slots, so the next growth waits for the
  // sixth. On the first call the count is zero, so the loop never divides by the empty ring's
  // size.
  if (_ring.size() >= _made.size()) return;
  // Grow the ring and unwrap it so the queue order survives.
  std::vector<TileDisplay*> ring(_made.size() + _made.size() / 2 + 1, nullptr);
  for (size_t i = 0; i < _count; ++i) ring[i] = _ring[(_head + i) % _ring.size()];
  _ring.swap(ring);
  _head = 0;
}

void TilePool::Push(TileDisplay* tile) {
  _ring[(_head + _count) % _ring.size()] = tile;
  ++_count;
  tile->_inPool = true;
}

void TilePool::InitializePool(int count) {
  // A fresh queue: displays made before stay where their owners have them.
  _head = 0;
  _count = 0;
  // With the mark cleared, an earlier display can be returned to the new queue without being taken
  // for a duplicate.
  for (TileDisplay* t : _made) t->_inPool = false;
  _made.reserve(_made.size() + static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) Push(&Make());
}

TileDisplay& TilePool::GetTile() {
  if (_count == 0) Push(&Make());
  TileDisplay* tile = _ring[_head];
  _ring[_head] = nullptr;
  _head = (_head + 1) % _ring.size();
  --_count;
  tile->_inPool = false;
  tile->gameObject().SetActive(true);
  tile->Reinitialize();
  return *tile;
}

void TilePool::ReturnTile(TileDisplay& tile) {
  if (tile._inPool) {
    engine::Log::Error("TilePool", "a tile display was returned twice; the second return is ignored");
    return;
  }
  tile.transform().SetParent(&transform(), true);
  tile.gameObject().SetActive(false);
  if (_count == _ring.size()) {
    // A display made elsewhere joins the stock.
    _made.push_back(&tile);
    GrowRing();
  }
  Push(&tile);
}

}  // namespace game
