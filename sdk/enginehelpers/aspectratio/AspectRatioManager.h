#pragma once
// Watches the camera's aspect ratio (width / height), classes the screen as phone or tablet
// (an aspect at or above phoneConfig.MaxRatio is a tablet), places and sizes the camera from that
// class's configuration, then tells every registered fitting component to re-fit: the normal list
// in registration order, then the late list.
//
// When: at the manager's first frame (and, with secondaryUpdate, once more 0.25 s and a frame
// later); then every frame with constantUpdate (the default), else when the aspect moved by more
// than 0.001 or during the app's first 9 frames. UpdateAspectRatio() re-fits at once (a board was
// built, a palette changed). A screen with no area (minimised, 0 x 0) is not fitted until it has
// one again.
//
// Registrations belong to the scene of the component that made them, not to a manager: a manager
// created after its scene's components finds them registered, and fits only its own scene's
// (changers that are not components belong to every scene). Registrations end when the changer is
// destroyed (also when its scene ends and frees it), or with ClearRegistrations().
//
// Runs before the pointer is read each frame, so a tap in the frame after a resize meets the new
// layout.
#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioConfiguration.h"
#include "sdk/enginehelpers/aspectratio/IAspectRatioChanger.h"

namespace engine {
class Scene;
}

namespace QIV::EngineHelpers {

class AspectRatioFitting;

class AspectRatioManager : public engine::Component {
 public:
  static constexpr int ExecutionOrderValue = -120;
  int ExecutionOrder() const override { return ExecutionOrderValue; }

  bool constantUpdate = true;
  bool updateCamera = true;
  bool useEngineUnitCameraSize = false;
  bool secondaryUpdate = false;
  AspectRatioConfiguration phoneConfig;
  AspectRatioConfiguration tabletConfig;
  float currentAspectRatio = -1;

  void UpdateAspectRatio();
  // Fits done by this manager (for tests and the bench).
  int FitCount() const { return _fits; }

  // The last fitted aspect ratio; -1 before the first fit.
  static float Aspect() { return _aspect; }
  static bool IsTablet() { return _isTablet; }
  static void Register(IAspectRatioChanger* aspectRatioChanger, bool lateUpdate);
  // A fitting component: its list and whether it is fitted are read from it at every fit.
  static void Register(AspectRatioFitting& component);
  static void RegisterCustomCamera(IAspectRatioChanger* customCamera);
  // Takes a changer off every list (and off the custom camera); no-op when not registered.
  static void Forget(const IAspectRatioChanger* changer);
  static void ClearRegistrations();
  static size_t RegisteredCount();
  static void Reset();

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Entry {
    IAspectRatioChanger* changer = nullptr;
    AspectRatioFitting* fitting = nullptr;  // when the changer is a fitting component
    const engine::Scene* scene = nullptr;   // the changer's scene; none: every scene's
    bool late = false;
  };
  void ApplyCamera(const AspectRatioConfiguration& config, float aspect);
  void FitList(bool late, bool isTablet);
  engine::Routine SecondaryUpdate();
  static bool InList(const Entry& e, bool late);
  static void Compact();

  int _fits = 0;
  bool _toldBadSize = false;  // once per manager
  static inline float _aspect = -1;
  static inline bool _isTablet = false;
  static inline IAspectRatioChanger* _customCamera = nullptr;
  static inline std::vector<Entry> _aspectRatioChangers;
  static inline int _fitting = 0;        // depth of fits under way: entries are blanked, not erased
  static inline bool _needsCompact = false;
};

}  // namespace QIV::EngineHelpers
