#pragma once
// The seam between the scene and a backend (a window, or nothing). A backend feeds input and
// focus into the scene, supplies frame times, and draws a sorted DrawList through the camera.
#include <algorithm>
#include <string>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/PlatformServices.h"
#include "engine/RendererChoice.h"

namespace engine {

class Scene;

struct PlatformConfig {
  std::string title = "Tilestack";
  // The desktop's name for the program (its desktop entry's name without ".desktop"), so the
  // launcher groups the window under the right entry and icon. Empty: the backend's default.
  std::string appId;
  // A PNG drawn from the same art as the desktop icon, for the window's own icon (the title bar,
  // a task switcher without the desktop entry). Empty or unreadable: the backend's default.
  std::string iconFile;
  int width = 540;  // window size in screen points
  int height = 960;
  float dpi = 0;  // per window point (points per inch); 0 = ask the display
  // Simulated notch / home-indicator insets in window points (--device).
  float insetTop = 0, insetBottom = 0, insetLeft = 0, insetRight = 0;
  bool vsync = true;

  // The same screen scaled down, keeping its shape and insets, to fit maxWidth x maxHeight; the
  // config itself when it already fits (or a bound is not positive).
  PlatformConfig FittedWithin(int maxWidth, int maxHeight) const {
    if (maxWidth <= 0 || maxHeight <= 0 || (width <= maxWidth && height <= maxHeight)) return *this;
    const double k = std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
    PlatformConfig fitted = *this;
    fitted.width = std::max(1, static_cast<int>(width * k));
    fitted.height = std::max(1, static_cast<int>(height * k));
    for (float* inset : {&fitted.insetTop, &fitted.insetBottom, &fitted.insetLeft, &fitted.insetRight}) {
      *inset = static_cast<float>(static_cast<double>(*inset) * k);
    }
    return fitted;
  }
  RendererKind renderer = RendererKind::Auto;
  // Settled items are drawn once into a cached layer (off: every item every frame, to compare).
  bool layerCache = true;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Opens the backend, then installs the services it fills in (Services). False when it cannot
  // open; nothing is installed then.
  bool Init(const PlatformConfig& config, Scene& scene);
  // Applies pending OS events to the scene (input, focus, resize). False once the user quits.
  virtual bool PumpEvents(Scene& scene) = 0;
  // Seconds since the previous frame (fixed on headless).
  virtual double FrameDelta() = 0;
  virtual void Present(const DrawList& sorted, const Camera& camera) = 0;
  // Writes the last presented frame as PNG.
  virtual bool Screenshot(const std::string& path) = 0;
  virtual void ToggleFullscreen() {}
  virtual bool IsHeadless() const = 0;
  // Whether the app has the user's attention: false while the window is unfocused or minimised.
  // The runner turns changes of this into the scene's focus calls.
  virtual bool HasFocus() const { return true; }
  // Frames on demand: the runner presents only what changed and, while nothing is due, waits in
  // WaitEvents instead of stepping. Backends with a fixed step (headless) step every frame.
  virtual bool FramesOnDemand() const { return false; }
  // Blocks until an OS event is pending or timeoutSeconds have passed (infinity: no limit);
  // returns the seconds it waited, on the clock FrameDelta reads.
  virtual double WaitEvents(double timeoutSeconds) { return 0; }
  // Any thread: ends a WaitEvents in progress (or the next one) early, because work was posted to
  // the main thread.
  virtual void Wake() {}
  // True once after the OS asked for the picture again (exposed, resized, focus changed), so the
  // next frame is presented even when it draws what the last one did.
  virtual bool TakeRedrawRequest() { return false; }
  // Takes out the services Init installed, then closes the backend.
  void Shutdown();

 protected:
  virtual bool Open(const PlatformConfig& config, Scene& scene) = 0;
  // The backend's table of services, asked once after Open succeeds.
  virtual PlatformServices Services() = 0;
  virtual void Close() {}

 private:
  struct Installed {
    bool audio = false, clipboard = false, lookComposer = false, rumble = false, textInput = false, urlOpener = false;
  };
  Installed _installed;
};

}  // namespace engine
