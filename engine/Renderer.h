#pragma once
// Base of everything that draws. Sorting: layer first, then order, then submission order.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class DrawList;

class Renderer : public Component {
 public:
  Renderer() { SetReceivesFrameCalls(false); }
  int32_t sortingLayer = 0;
  int32_t sortingOrder = 0;
  Color color = Color::White();
  // Adds this frame's triangles; called only while active and enabled.
  virtual void Submit(DrawList& list) const = 0;
};

}  // namespace engine
