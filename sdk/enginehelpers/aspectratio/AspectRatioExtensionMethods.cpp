/*
 * Converts lengths by mapping two points through the camera and subtracting, so a negative length
 * gives a negative result. Results that involve world units depend on the camera's current size
 * and have to be computed again after it changes.
 */
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"

#include "engine/Camera.h"

namespace QIV::EngineHelpers {

float AspectRatioExtensionMethods::WorldSizeYToViewportSizeY(const engine::Camera& cam, float worldY) {
  // At orthographic size 5 the view is 10 units high, so 2 units give 0.2.
  return cam.WorldToViewportPoint({0, worldY}).y - cam.WorldToViewportPoint({0, 0}).y;
}

float AspectRatioExtensionMethods::WorldSizeXToViewportSizeX(const engine::Camera& cam, float worldX) {
  return cam.WorldToViewportPoint({worldX, 0}).x - cam.WorldToViewportPoint({0, 0}).x;
}

float AspectRatioExtensionMethods::ViewportSizeYToWorldSizeY(const engine::Camera& cam, float viewportY) {
  return cam.ViewportToWorldPoint({0, viewportY}).y - cam.ViewportToWorldPoint({0, 0}).y;
}

float AspectRatioExtensionMethods::ViewportSizeXToWorldSizeX(const engine::Camera& cam, float viewportX) {
  // At orthographic size 5 and aspect 0.5 the view is 5 units wide, so 0.2 gives 1 unit.
  return cam.ViewportToWorldPoint({viewportX, 0}).x - cam.ViewportToWorldPoint({0, 0}).x;
}

float AspectRatioExtensionMethods::ScreenSizeYToViewportSizeY(const engine::Camera& cam, float screenY) {
  return cam.ScreenToViewportPoint({0, screenY}).y - cam.ScreenToViewportPoint({0, 0}).y;
}

float AspectRatioExtensionMethods::ScreenSizeYToWorldSizeY(const engine::Camera& cam, float screenY) {
  return cam.ScreenToWorldPoint({0, screenY}).y - cam.ScreenToWorldPoint({0, 0}).y;
}

float AspectRatioExtensionMethods::ViewportSizeYToScreenSizeY(const engine::Camera& cam, float viewportY) {
  return cam.ViewportToScreenPoint({0, viewportY}).y - cam.ViewportToScreenPoint({0, 0}).y;
}

}  // namespace QIV::EngineHelpers
