#pragma once
// One cell of the layer editor's grid: a box the pointer can hit, and a sprite that shows whether
// the cell holds a tile.
#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"

namespace game {

class EditorTile : public engine::Component {
 public:
  EditorTile() { SetReceivesFrameCalls(false); }

  engine::BoxCollider2D* boxCollider = nullptr;
  engine::Sprite enabledSpr;
  engine::Sprite disabledSpr;
  engine::SpriteRenderer* sr = nullptr;

  bool IsActive() const { return _isActive; }
  // Whether the world point lies on this cell.
  bool Pressed(engine::Vec2 touchP) const { return boxCollider && boxCollider->OverlapPoint(touchP); }
  void SetActive(bool isActive);

 private:
  bool _isActive = false;
};

}  // namespace game
