/*
 * Turns a size and four corner radii into a triangle fan on the object's mesh renderer. Inputs are
 * made finite and non-negative, the radii are limited, the four arcs are sampled together, and the
 * result is copied out through member arrays. RegenerateMesh looks the renderer up again and
 * reapplies the material before building, while UpdateMesh only builds. Edited fields show after
 * either one runs.
 */
#include "game/shapes/RoundedRectangle.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/palette/Material.h"

namespace game {
namespace {

float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// Scales a pair of radii down so they fit along a side of length `side`.
void Fit(float side, float& a, float& b) {
  const float sum = a + b;
  // Both shrink by the same factor, keeping their ratio: radii 0.75 and 0.75 on a side of 1 become
  // 0.5 each. The sum test also prevents dividing by zero.
  if (sum > 0 && side < sum) {
    const float k = side / sum;
    a *= k;
    b *= k;
  }
}

}  // namespace

void RoundedRectangle::Start() { RegenerateMesh(); }

void RoundedRectangle::RegenerateMesh() {
  _renderer = gameObject().GetComponent<engine::MeshRenderer>();
  if (!_renderer) _renderer = &gameObject().AddComponent<engine::MeshRenderer>();
  if (_material) _renderer->sharedColor = _material->Property("_Color");
  UpdateMesh();
}

void RoundedRectangle::SetMaterial(const std::shared_ptr<Material>& material) {
  _material = material;
  // Before a renderer exists only the material is kept; RegenerateMesh applies its colour later.
  if (_renderer) _renderer->sharedColor = material ? material->Property("_Color") : nullptr;
}

engine::MeshRenderer& RoundedRectangle::UpdateMesh() {
  if (!_renderer) {
    _renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!_renderer) _renderer = &gameObject().AddComponent<engine::MeshRenderer>();
  }
  const float W = NonNegative(Size.x), H = NonNegative(Size.y);
  const float base = std::isfinite(RoundEdges) ? RoundEdges : 0.0f;
  // A negative extra can square a corner off: 0.5 with -0.7 gives 0.
  auto radius = [&](float extra) { return NonNegative(base + (std::isfinite(extra) ? extra : 0.0f)); };
  float r1 = radius(CustomRounding.x), r2 = radius(CustomRounding.y), r3 = radius(CustomRounding.z),
        r4 = radius(CustomRounding.w);
  float hx, hy, sx, sy, mx, my;
  if (UsePercentage) {
    r1 = std::min(r1, 1.0f);
    r2 = std::min(r2, 1.0f);
    r3 = std::min(r3, 1.0f);
    r4 = std::min(r4, 1.0f);
    // Corners are laid out in a square from -1 to 1 and stretched by mx and my afterwards. The
    // longer axis is reduced beforehand so arcs stay circular: for 4 by 2, sx is 0.5, and radius 1
    // becomes 1 unit both ways.
    hx = hy = 1;
    sx = W > H ? H / W : 1;
    sy = W <= H ? (H > 0 ? W / H : 1) : 1;
    mx = W / 2;
    my = H / 2;
  } else {
    // Each fit only shrinks radii, so the later height fits cannot break the width fits.
    Fit(W, r1, r2);
    Fit(W, r3, r4);
    Fit(H, r1, r3);
    Fit(H, r2, r4);
    hx = W / 2;
    hy = H / 2;
    sx = sy = 1;
    mx = my = 1;
  }
  const float scale = std::isfinite(Scale) ? Scale : 0.0f;
  // uv from the point before multipliers: divided by the half extents when those are units.
  const float ux = UsePercentage ? 1.0f : (W > 0 ? 2.0f / W : 0.0f);
  const float uy = UsePercentage ? 1.0f : (H > 0 ? 2.0f / H : 0.0f);

  m_Vertices[0] = {0, 0, 0};
  m_UV[0] = {0.5f, 0.5f};
  constexpr float kQuarter = 1.5707963267948966f;
  for (int i = 0; i < CornerVertexCount; ++i) {
    // Dividing by 11 rather than 12 puts the last sample at exactly 90 degrees, where the straight
    // edge begins.
    const float a = static_cast<float>(i) * kQuarter / static_cast<float>(CornerVertexCount - 1);
    const float s = std::sin(a), c = std::cos(a);
    // Clockwise order, so r4 comes before r3; sine and cosine swap roles between neighbouring
    // corners to keep every arc running the same way.
    const engine::Vec2 corner[4] = {
        {sx * r1 * (1 - c) - hx, hy - sy * r1 * (1 - s)},  // top-left
        {hx - sx * r2 * (1 - s), hy - sy * r2 * (1 - c)},  // top-right
        {hx - sx * r4 * (1 - c), sy * r4 * (1 - s) - hy},  // bottom-right
        {sx * r3 * (1 - s) - hx, sy * r3 * (1 - c) - hy},  // bottom-left
    };
    for (int k = 0; k < 4; ++k) {
      const size_t v = static_cast<size_t>(1 + k * CornerVertexCount + i);
      const engine::Vec2 p = corner[k];
      m_Vertices[v] = {p.x * mx * scale, p.y * my * scale, 0};
      m_UV[v] = {p.x * ux * 0.5f + 0.5f, p.y * uy * 0.5f + 0.5f};
    }
  }
  m_Normals.fill({0, 0, -1});
  for (uint32_t k = 1; k < VertexCount - 1; ++k) {
    const size_t t = static_cast<size_t>(k - 1) * 3;
    m_Triangles[t] = 0;
    m_Triangles[t + 1] = k;
    m_Triangles[t + 2] = k + 1;
  }
  // The loop makes 47 triangles; this last one closes the rim from vertex 48 back to 1.
  m_Triangles[TriangleIndexCount - 3] = 0;
  m_Triangles[TriangleIndexCount - 2] = VertexCount - 1;
  m_Triangles[TriangleIndexCount - 1] = 1;

  // Same lengths every time: the renderer's vectors keep their storage.
  auto& verts = _renderer->vertices;
  verts.resize(VertexCount);
  for (size_t v = 0; v < VertexCount; ++v) {
    verts[v].position = {m_Vertices[v].x, m_Vertices[v].y};
    verts[v].uv = CreateUV ? m_UV[v] : engine::Vec2{0, 0};
  }
  _renderer->indices.assign(m_Triangles.begin(), m_Triangles.end());
  return *_renderer;
}

}  // namespace game
