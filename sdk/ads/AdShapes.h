#pragma once
// Plain coloured rectangles in world space, drawn in the order given: the ad layer's cards,
// strips and bars. Rebuilt whenever the picture changes, so it keeps no state of its own.
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

namespace QIV::Services {

class AdShapes : public engine::Renderer {
 public:
  struct Box {
    engine::Rect world;
    engine::Color color;
  };
  std::vector<Box> boxes;

  void Submit(engine::DrawList& list) const override;
};

}  // namespace QIV::Services
