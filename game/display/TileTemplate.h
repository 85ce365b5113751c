#pragma once
// The configured tile from which every display is made: which atlas it draws from, the press area,
// the sorting layer, and the motion settings. Instantiate builds one display's objects:
//
//   Tile        TileDisplay, Mover, BoxCollider2D     (moved by the board and the hand)
//   └ Body      Puffer `puffer`, renderers side, fill, outline (in that creation order)
//               [with looks: renderers side look, face look, disabled]
//     └ Icon    Puffer `iconPuffer` [with looks: renderer icon look, disabled]
//       ├ IconOutline   renderer
//       ├ IconFill      renderer
//       └ IconAccent    renderer (created after the fill, so it draws over it at equal order)
//
// The icon hangs under the body so shrinking the tile shrinks its icon too.
#include <cstdint>

#include "engine/Math.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class IconAtlas;
class TileDisplay;
class TileLooks;

struct TileTemplate {
  static constexpr int ColliderLayer = 8;
  const IconAtlas* atlas = nullptr;
  // Optional: popping displays draw from these whole looks (see TileDisplay).
  TileLooks* looks = nullptr;
  engine::Vec2 colliderSize{1, 1};
  int32_t sortingLayer = 0;
  int32_t baseSortingOrder = 0;  // the outline's order in the template; displays start at order / 4
  float moveDuration = 0.25f;
  float puffInDuration = 0.22f;
  float puffOutDuration = 0.18f;

  // A new active display parented (in local space) to `parent`.
  TileDisplay& Instantiate(engine::Scene& scene, engine::Transform* parent) const;
};

}  // namespace game
