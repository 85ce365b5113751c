#pragma once
// The main loop shared by the window and the headless backend:
//   events -> scene frame -> draw list collected and sorted -> presented.
//
// On a backend with frames on demand the loop presents a frame only when its picture differs from
// the last one presented (or the OS asked for it again), and once a frame has changed nothing,
// started no input and left no routine waiting for the next frame, it sleeps in the backend's event
// wait until input arrives or the scene's next deadline (a timed wait, a wake request) is due. The
// time slept reaches the scene as idle time, so a timed wait slept through ends on time. A fixed
// step backend runs and presents every frame.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

namespace engine {

class Runner {
 public:
  Runner(Platform& platform, Scene& scene) : _platform(platform), _scene(scene) {}

  // One frame (after a wait, when idle). False when the platform asked to quit.
  // Focus reaches the scene from here, the same on every backend: gained after the first frame
  // (so every Start has run), then each change the platform reports at the start of the next
  // frame, and lost once before the loop ends, so anything banked or saved on focus loss also
  // happens when the user quits.
  bool Step();
  // Frames until quit or maxFrames (0 = no limit). afterFrame runs after each frame. Work posted
  // to the main thread (MainThreadQueue) wakes the platform's event wait while it runs.
  int64_t Run(int64_t maxFrames = 0, const std::function<void()>& afterFrame = {});
  void RequestQuit() { _quit = true; }
  // Off: never sleeps, so a run of a fixed number of frames ends (frames are still presented only
  // when they change).
  void SetWaitWhenIdle(bool wait) { _waitWhenIdle = wait; }
  int64_t FramesRun() const { return _frames; }
  int64_t FramesPresented() const { return _presented; }
  // Sleeps in the backend's event wait so far (for tests and the idle benchmark).
  int64_t Waits() const { return _waits; }

 private:
  bool SameAsPresented() const;

  Platform& _platform;
  Scene& _scene;
  DrawList _list;
  DrawList _shown;  // the last presented list, to tell an unchanged frame
  Camera _shownCamera;
  uint64_t _shownTextures = 0;
  int _frameFailures = 0;
  int64_t _frames = 0;
  int64_t _presented = 0;
  int64_t _waits = 0;
  bool _idle = false;
  bool _waitWhenIdle = true;
  bool _quit = false;
  bool _focusDelivered = false;  // the focus state the scene was last told
  void DeliverFocus(bool focused);
};

}  // namespace engine
