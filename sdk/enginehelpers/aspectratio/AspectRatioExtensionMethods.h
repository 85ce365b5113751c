#pragma once
// Sizes converted between screen pixels, viewport fractions and world units with a camera: each
// is the converted point at the size less the converted origin, so the camera's position drops out.
namespace engine {
class Camera;
}

namespace QIV::EngineHelpers {

class AspectRatioExtensionMethods {
 public:
  static float WorldSizeYToViewportSizeY(const engine::Camera& cam, float worldY);
  static float WorldSizeXToViewportSizeX(const engine::Camera& cam, float worldX);
  static float ViewportSizeYToWorldSizeY(const engine::Camera& cam, float viewportY);
  static float ViewportSizeXToWorldSizeX(const engine::Camera& cam, float viewportX);
  static float ScreenSizeYToViewportSizeY(const engine::Camera& cam, float screenY);
  static float ScreenSizeYToWorldSizeY(const engine::Camera& cam, float screenY);
  static float ViewportSizeYToScreenSizeY(const engine::Camera& cam, float viewportY);
};

}  // namespace QIV::EngineHelpers
