/*
 * Draws one quad over the camera's view, blending between two material colours. Awake creates the
 * mesh and LateUpdate rewrites its corners, so changed fields show at the next update.
 */
#include "game/settings/GradientBackground.h"

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "game/palette/Material.h"

namespace game {

void GradientBackground::Awake() {
  _mesh = &gameObject().AddComponent<engine::MeshRenderer>();
  _mesh->vertices.resize(4);
  // Two triangles share the diagonal from bottom left (0) to top right (2).
  _mesh->indices = {0, 1, 2, 0, 2, 3};
}

void GradientBackground::LateUpdate() {
  // Follows the camera every frame: resizes and banners change the view.
  const engine::Camera& cam = scene().camera();
  const float hw = cam.HalfWidth() + 0.1f, hh = cam.orthographicSize + 0.1f;
  const engine::Vec2 c = cam.position;
  // Without a material both colours stay fully transparent.
  engine::Color top{1, 1, 1, 0}, bottom{1, 1, 1, 0};
  if (material) {
    top = material->GetColor("_Top");
    bottom = material->GetColor("_Bottom");
  }
  top.a *= alpha;
  bottom.a *= alpha;
  _mesh->sortingLayer = sortingLayer;
  _mesh->vertices[0] = {{c.x - hw, c.y - hh}, bottom, {0, 0}};
  _mesh->vertices[1] = {{c.x + hw, c.y - hh}, bottom, {1, 0}};
  _mesh->vertices[2] = {{c.x + hw, c.y + hh}, top, {1, 1}};
  _mesh->vertices[3] = {{c.x - hw, c.y + hh}, top, {0, 1}};
  transform().localPosition = {0, 0, 0};
}

}  // namespace game
