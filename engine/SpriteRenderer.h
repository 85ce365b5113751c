#pragma once
// Draws a sprite tinted by color, either at its natural size or sliced to `size` (9-patch).
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(const Sprite& s) : sprite(s) {}

  Sprite sprite;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{1, 1};  // world size when sliced
  bool flipX = false, flipY = false;

  void Submit(DrawList& list) const override;
  // The drawn rectangle in local space (before the transform).
  Rect LocalBounds() const;
};

}  // namespace engine
