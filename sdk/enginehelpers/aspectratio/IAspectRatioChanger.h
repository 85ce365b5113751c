#pragma once
// Something the aspect-ratio manager re-fits whenever the screen may have changed. Leaving
// (destruction, also when a scene ends and frees its objects unannounced) takes it off the
// manager's lists, so it is never called after it is gone.
namespace QIV::EngineHelpers {

class IAspectRatioChanger {
 public:
  IAspectRatioChanger() = default;
  IAspectRatioChanger(const IAspectRatioChanger&) = delete;
  IAspectRatioChanger& operator=(const IAspectRatioChanger&) = delete;
  virtual ~IAspectRatioChanger();
  virtual void UpdateAspectRatio(bool isTablet) = 0;
};

}  // namespace QIV::EngineHelpers
