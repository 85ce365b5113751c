#pragma once
// Base of one band stacked by AspectRatioUICreator. UpdateSize reports the band's height for the
// space left (viewport units), and this base records what a band reports as its ViewportYSize, so
// stacked bands lie one after the other instead of all on the start edge.
// SetComponentViewportPosition centres the band at a viewport height: only its world y moves.
#include "engine/Component.h"

namespace engine {
class Camera;
}

namespace QIV::EngineHelpers {

struct AspectRatioUIComponentSettings;

class AspectRatioUIComponent : public engine::Component {
 public:
  AspectRatioUIComponent() { SetReceivesFrameCalls(false); }
  ~AspectRatioUIComponent() override;

  // Binds the band to its settings (and the settings to it).
  void SetSettings(AspectRatioUIComponentSettings* settings);
  AspectRatioUIComponentSettings* Settings() const { return _settings; }
  float ViewportYSize = 0;

  // Reports the band's height and records it; calls UpdateSize.
  float Measure(float availableViewportYSize);
  virtual void UpdateSize(float availableViewportYSize, float& viewportYSize) { viewportYSize = 0; }
  virtual void SetComponentViewportPosition(float viewportY);

 protected:
  engine::Camera& MainCam() const;
  void OnDestroy() override { SetSettings(nullptr); }

 private:
  AspectRatioUIComponentSettings* _settings = nullptr;
};

}  // namespace QIV::EngineHelpers
