#pragma once
// A stock of inactive tile displays, so building a level or moving tiles makes no scene objects in
// play. First in, first out. An empty pool makes one more display instead of failing, and the
// stock never shrinks. The queue is a ring over storage sized to every display made, so taking and
// returning allocate nothing.
//
// Returning a display that is already in the pool is logged and ignored: queuing it twice would
// later hand one display to two owners.
#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "game/display/TileTemplate.h"

namespace game {

class TileDisplay;

class TilePool : public engine::Component {
 public:
  static constexpr int PoolSize = 200;

  explicit TilePool(const TileTemplate& tileTemplate_, int initialCount = PoolSize)
      : tileTemplate(tileTemplate_), _initialCount(initialCount) {}

  TileTemplate tileTemplate;

  void InitializePool(int count);
  TileDisplay& GetTile();
  void ReturnTile(TileDisplay& tile);

  size_t Available() const { return _count; }
  size_t Created() const { return _made.size(); }
  // Every display the pool ever made, in the pool or out of it.
  const std::vector<TileDisplay*>& Made() const { return _made; }

 protected:
  void Awake() override { InitializePool(_initialCount); }

 private:
  TileDisplay& Make();
  void GrowRing();  // room for every display made
  void Push(TileDisplay* tile);

  int _initialCount;
  std::vector<TileDisplay*> _made;
  std::vector<TileDisplay*> _ring;
  size_t _head = 0;
  size_t _count = 0;
};

}  // namespace game
