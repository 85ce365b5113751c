#pragma once
// One frame's draw submissions: triangles in world space with vertex colours and texture
// coordinates, grouped in items that carry their sorting key. Backends sort by
// (sorting layer, order, submission) and draw; the headless backend keeps the list for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Textures.h"

namespace engine {

struct Vertex {
  Vec2 position;  // world
  Color color;
  Vec2 uv;  // 0..1 of the texture
};

struct DrawItem {
  int32_t sortingLayer = 0;
  int32_t sortingOrder = 0;
  uint32_t sequence = 0;
  TextureId texture = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  const void* source = nullptr;  // the submitting renderer, for tests asking "what drew here"
};

class DrawList {
 public:
  void Clear();
  // Reserves vertices and returns the base index for AddIndex.
  uint32_t BeginItem(int32_t layer, int32_t order, TextureId texture, const void* source);
  void AddVertex(const Vertex& v) { vertices.push_back(v); }
  void AddIndex(uint32_t i) { indices.push_back(i); }
  void EndItem();
  // Convenience: one textured quad from four corners (bl, br, tr, tl) and uv rect.
  void AddQuad(const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, const Color& color);
  void Sort();

  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawItem> items;

 private:
  uint32_t _sequence = 0;
};

}  // namespace engine
