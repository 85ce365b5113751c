#pragma once
// The main loop shared by the window and the headless backend:
//   events -> scene frame -> draw list collected and sorted -> presented.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/DrawList.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

namespace engine {

class Runner {
 public:
  Runner(Platform& platform, Scene& scene) : _platform(platform), _scene(scene) {}

  // One frame. False when the platform asked to quit.
  // Focus reaches the scene from here, the same on every backend: gained after the first frame
  // (so every Start has run), then each change the platform reports at the start of the next
  // frame, and lost once before the loop ends, so anything banked or saved on focus loss also
  // happens when the user quits.
  bool Step();
  // Frames until quit or maxFrames (0 = no limit). afterFrame runs after each presented frame.
  int64_t Run(int64_t maxFrames = 0, const std::function<void()>& afterFrame = {});
  void RequestQuit() { _quit = true; }
  const DrawList& LastDrawList() const { return _list; }
  int64_t FramesRun() const { return _frames; }

 private:
  Platform& _platform;
  Scene& _scene;
  DrawList _list;
  int64_t _frames = 0;
  bool _quit = false;
  bool _focusDelivered = false;  // the focus state the scene was last told
  void DeliverFocus(bool focused);
};

}  // namespace engine
