#include "engine/Runner.h"

#include "engine/Audio.h"

namespace engine {

bool Runner::Step() {
  if (_quit || !_platform.PumpEvents(_scene)) return false;
  // A change the platform reported reaches the scene at the start of the frame, like input.
  if (_frames > 0) DeliverFocus(_platform.HasFocus());
  const double dt = _platform.FrameDelta();
  _scene.Frame(dt);
  Audio::Backend().Tick(dt);
  _list.Clear();
  _scene.CollectDraws(_list);
  _list.Sort();
  _platform.Present(_list, _scene.camera());
  ++_frames;
  if (_frames == 1) DeliverFocus(_platform.HasFocus());
  return !_quit;
}

void Runner::DeliverFocus(bool focused) {
  if (focused == _focusDelivered) return;
  _focusDelivered = focused;
  _scene.SetFocus(focused);
}

int64_t Runner::Run(int64_t maxFrames, const std::function<void()>& afterFrame) {
  while (maxFrames <= 0 || _frames < maxFrames) {
    if (!Step()) break;
    if (afterFrame) afterFrame();
  }
  DeliverFocus(false);
  return _frames;
}

}  // namespace engine
