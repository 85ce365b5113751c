#pragma once
// A rounded rectangle built as a mesh: one centre vertex and 12 per corner, fanned into 48
// triangles, the rim running clockwise from the left edge just below the top-left corner.
// Radii are RoundEdges plus a per-corner extra (x top-left, y top-right, z bottom-left,
// w bottom-right); with UsePercentage they are fractions of half the shorter side, otherwise
// world units shrunk pairwise to fit. UpdateMesh reuses its arrays: no allocation after the first.
// Zero, negative or non-finite sizes give a finite, collapsed mesh.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"

namespace game {

class Material;

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

class RoundedRectangle : public engine::Component {
 public:
  static constexpr int CornerVertexCount = 12;
  static constexpr int VertexCount = 1 + 4 * CornerVertexCount;
  static constexpr int TriangleIndexCount = 3 * 4 * CornerVertexCount;
  RoundedRectangle() { SetReceivesFrameCalls(false); }

  engine::Vec2 Size{1, 1};
  float RoundEdges = 0.5f;
  Vec4 CustomRounding;
  bool UsePercentage = true;
  float Scale = 1;
  bool CreateUV = true;

  // Finds or adds the mesh renderer on this object and builds the mesh.
  void RegenerateMesh();
  engine::MeshRenderer& UpdateMesh();
  void SetMaterial(const std::shared_ptr<Material>& material);
  engine::MeshRenderer* Renderer() const { return _renderer; }

  const std::array<engine::Vec3, VertexCount>& Vertices() const { return m_Vertices; }
  const std::array<engine::Vec2, VertexCount>& UVs() const { return m_UV; }
  const std::array<uint32_t, TriangleIndexCount>& Triangles() const { return m_Triangles; }

 protected:
  void Start() override;

 private:
  engine::MeshRenderer* _renderer = nullptr;
  std::shared_ptr<Material> _material;
  std::array<engine::Vec3, VertexCount> m_Vertices{};
  std::array<engine::Vec3, VertexCount> m_Normals{};
  std::array<engine::Vec2, VertexCount> m_UV{};
  std::array<uint32_t, TriangleIndexCount> m_Triangles{};
};

}  // namespace game
