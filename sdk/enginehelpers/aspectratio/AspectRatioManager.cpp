#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace QIV::EngineHelpers {

void AspectRatioManager::Register(IAspectRatioChanger* aspectRatioChanger, bool lateUpdate) {
  if (!aspectRatioChanger) return;
  Entry e;
  e.changer = aspectRatioChanger;
  e.late = lateUpdate;
  // A changer that is no attached component keeps a null scene and is fitted by whichever manager
  // runs.
  if (const auto* c = dynamic_cast<const engine::Component*>(aspectRatioChanger); c && c->attached()) e.scene = &c->scene();
  _aspectRatioChangers.push_back(e);
}

void AspectRatioManager::Register(AspectRatioFitting& component) {
  Entry e;
  e.changer = &component;
  e.fitting = &component;
  e.scene = &component.scene();
  _aspectRatioChangers.push_back(e);
}

void AspectRatioManager::RegisterCustomCamera(IAspectRatioChanger* customCamera) { _customCamera = customCamera; }

void AspectRatioManager::Forget(const IAspectRatioChanger* changer) {
  if (!changer) return;
  if (_customCamera == changer) _customCamera = nullptr;
  for (Entry& e : _aspectRatioChangers) {
    if (e.changer == changer) {
      // Blanked, not erased, since FitList may be walking this list by index; Compact removes the
      // blanks once no fit is running.
      e = Entry{};
      _needsCompact = true;
    }
  }
  if (_fitting == 0) Compact();
}

void AspectRatioManager::Compact() {
  if (!_needsCompact) return;
  std::erase_if(_aspectRatioChangers, [](const Entry& e) { return e.changer == nullptr; });
  _needsCompact = false;
}

void AspectRatioManager::ClearRegistrations() {
  for (Entry& e : _aspectRatioChangers) e = Entry{};
  _needsCompact = true;
  _customCamera = nullptr;
  if (_fitting == 0) Compact();
}

size_t AspectRatioManager::RegisteredCount() {
  return static_cast<size_t>(std::count_if(_aspectRatioChangers.begin(), _aspectRatioChangers.end(),
                                           [](const Entry& e) { return e.changer != nullptr; }));
}

void AspectRatioManager::Reset() {
  ClearRegistrations();
  _aspect = -1;
  _isTablet = false;
}

void AspectRatioManager::Start() {
  UpdateAspectRatio();
  if (secondaryUpdate) StartRoutine(SecondaryUpdate());
}

engine::Routine AspectRatioManager::SecondaryUpdate() {
  co_await engine::WaitSeconds{0.25f};
  co_await engine::NextFrame{};
  UpdateAspectRatio();
}

void AspectRatioManager::Update() {
  // Up to frame count 9 the fit runs on every Update, even at an unchanged aspect.
  if (constantUpdate || std::fabs(scene().camera().Aspect() - currentAspectRatio) > 0.001f ||
      time().frameCount() <= 9) {
    UpdateAspectRatio();
  }
}

bool AspectRatioManager::InList(const Entry& e, bool late) {
  if (!e.changer) return false;
  if (!e.fitting) return e.late == late;
  if (!e.fitting->FittedByManager() || e.fitting->gameObject().destroyed()) return false;
  return e.fitting->FitsLate() == late;
}

void AspectRatioManager::FitList(bool late, bool isTablet) {
  const engine::Scene* own = &scene();
  // By index: a fit may register more changers (they are fitted in this pass too) or forget some.
  for (size_t i = 0; i < _aspectRatioChangers.size(); ++i) {
    // A copy, because a Register call inside the fit can reallocate the vector.
    const Entry e = _aspectRatioChangers[i];
    if ((e.scene && e.scene != own) || !InList(e, late)) continue;
    e.changer->UpdateAspectRatio(isTablet);
  }
}

void AspectRatioManager::UpdateAspectRatio() {
  const engine::Screen& screen = scene().screen();
  if (!screen.hasArea) return;  // nothing to fit to; the aspect is kept, so the return re-fits
  engine::Camera& cam = scene().camera();
  const float a = cam.Aspect();
  currentAspectRatio = _aspect = a;
  // With MaxRatio 0.6, an aspect of 0.75 is a tablet and 0.5 a phone; tabletConfig's MaxRatio is
  // not read here.
  const bool isTablet = a >= phoneConfig.MaxRatio;
  _isTablet = isTablet;
  if (updateCamera) {
    ApplyCamera(isTablet ? tabletConfig : phoneConfig, a);
  } else if (_customCamera) {
    _customCamera->UpdateAspectRatio(isTablet);
  }
  // A counter rather than a flag, so a fit started from within a changer leaves compaction to the
  // outermost one.
  ++_fitting;
  FitList(false, isTablet);
  FitList(true, isTablet);
  --_fitting;
  if (_fitting == 0) Compact();
  ++_fits;
}

void AspectRatioManager::ApplyCamera(const AspectRatioConfiguration& config, float a) {
  engine::Camera& cam = scene().camera();
  const float s = config.CameraSize.Evaluate(a);
  // In engine units s is the wanted width: s 6 at aspect 0.5 gives half-height 6, so the view is
  // 12 high and 6 wide.
  const float size = useEngineUnitCameraSize ? (a > 0 ? s * 0.5f / a : 0) : s;
  if (std::isfinite(size) && size > 0) {
    cam.orthographicSize = size;
  } else if (!_toldBadSize) {
    engine::Log::Warning("AspectRatioManager", "the camera size curve gives no positive size; the camera keeps its size");
    _toldBadSize = true;
  }
  float x = config.CameraX.Evaluate(a), y = config.CameraY.Evaluate(a);
  if (config.factorSafeArea) {
    const engine::Screen& screen = cam.GetScreen();
    // Measured after the new size is set, as it decides how many units a pixel spans. At size 5 on
    // a 2000-pixel-high screen with the safe top at 1900, the gap is 0.5 units; raising the camera
    // by it lowers the content.
    const float viewportTop = cam.ViewportToWorldPoint({0, 1}).y;
    const float safeTop = cam.ScreenToWorldPoint({0, screen.safeArea.y + screen.safeArea.height}).y;
    y += viewportTop - safeTop;
  }
  cam.position = {x, y};
}

}  // namespace QIV::EngineHelpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"AspectRatioManager", engine::ResetStage::SdkHelpers,
                                                           &QIV::EngineHelpers::AspectRatioManager::Reset};
}  // namespace
