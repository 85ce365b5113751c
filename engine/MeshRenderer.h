#pragma once
// Procedural triangles in local space with per-vertex colours (rounded panels, outlines, shapes).
// The renderer's color multiplies every vertex colour.
#include <memory>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Renderer.h"

namespace engine {

struct MeshVertex {
  Vec2 position;
  Color color = Color::White();
  Vec2 uv;
};

class MeshRenderer : public Renderer {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  TextureId texture = 0;
  // A colour many meshes share and that changes under them (a palette material); multiplies
  // `color` when set.
  std::shared_ptr<const Color> sharedColor;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  void Submit(DrawList& list) const override;
};

}  // namespace engine
