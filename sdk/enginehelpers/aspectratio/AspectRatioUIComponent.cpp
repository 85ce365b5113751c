/*
 * Keeps a band and its settings pointing at each other, and records the height the band measures
 * so that the stacking code can read it back through the settings.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioUIComponent.h"

#include "engine/Scene.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioUIComponentSettings.h"

namespace QIV::EngineHelpers {

AspectRatioUIComponent::~AspectRatioUIComponent() { SetSettings(nullptr); }

void AspectRatioUIComponent::SetSettings(AspectRatioUIComponentSettings* settings) {
  // Cleared only while it still points here: another band may have taken over these settings, and
  // its binding must survive.
  if (_settings && _settings->RegisteredComponent == this) _settings->RegisteredComponent = nullptr;
  _settings = settings;
  if (_settings) _settings->RegisteredComponent = this;
}

engine::Camera& AspectRatioUIComponent::MainCam() const { return scene().camera(); }

float AspectRatioUIComponent::Measure(float availableViewportYSize) {
  // Starts at 0, so an override that never writes its output records an empty band.
  float h = 0;
  UpdateSize(availableViewportYSize, h);
  ViewportYSize = h;
  return h;
}

void AspectRatioUIComponent::SetComponentViewportPosition(float viewportY) {
  const float y = MainCam().ViewportToWorldPoint({0, viewportY}).y;
  const engine::Vec3 p = transform().position();
  transform().SetPosition({p.x, y, p.z});
}

}  // namespace QIV::EngineHelpers
