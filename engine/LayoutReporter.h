#pragma once
// What a test driver may press or what covers the board, described by the components that show
// it: buttons, and screens over the board. The program prints these (--print-layout) and scripts
// press buttons by name, so drivers never hard-code positions.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Scene;

struct LayoutItem {
  std::string kind;  // one word, e.g. "button" or "screen"
  std::string name;  // the object's name
  Rect world;        // axis-aligned bounds in world units
  bool enabled = true;
};

// Mixed into a Component. Asked only while its object is active in the hierarchy.
class LayoutReporter {
 public:
  virtual ~LayoutReporter() = default;
  virtual void ReportLayout(std::vector<LayoutItem>& out) const = 0;

  // Every report of the scene's active objects, in the order the objects were created.
  static void Collect(const Scene& scene, std::vector<LayoutItem>& out);
};

}  // namespace engine
