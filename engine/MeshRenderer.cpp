/*
 * Submits the mesh as one draw item, with vertices moved to world space and tinted, and indices
 * shifted by the item's base.
 */
#include "engine/MeshRenderer.h"

#include "engine/GameObject.h"

namespace engine {

void MeshRenderer::Submit(DrawList& list) const {
  const Color tint = sharedColor ? color * *sharedColor : color;
  // Returning before BeginItem keeps an empty or fully transparent mesh out of the list.
  if (indices.empty() || tint.a <= 0) return;
  const Affine2 m = gameObject().transform().WorldMatrix();
  const uint32_t base = list.BeginItem(sortingLayer, sortingOrder, texture, this);
  for (const MeshVertex& v : vertices) list.AddVertex({m.Apply(v.position), v.color * tint, v.uv});
  const uint32_t n = static_cast<uint32_t>(vertices.size());
  for (uint32_t i : indices) {
    if (i < n) list.AddIndex(base + i);
  }
  list.EndItem();
}

}  // namespace engine
