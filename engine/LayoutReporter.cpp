/*
 * Fills out afresh by visiting the scene's live, active objects and asking each component that
 * dynamic_cast finds to be a LayoutReporter to append its items.
 */
#include "engine/LayoutReporter.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

void LayoutReporter::Collect(const Scene& scene, std::vector<LayoutItem>& out) {
  out.clear();
  for (const auto& object : scene.objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    for (const auto& component : object->components()) {
      if (const auto* reporter = dynamic_cast<const LayoutReporter*>(component.get())) reporter->ReportLayout(out);
    }
  }
}

}  // namespace engine
