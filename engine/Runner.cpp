#include "engine/Runner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace engine {
namespace {

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameItems(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const DrawItem &x = a[i], &y = b[i];
    if (x.sortingLayer != y.sortingLayer || x.sortingOrder != y.sortingOrder || x.texture != y.texture ||
        x.firstIndex != y.firstIndex || x.indexCount != y.indexCount) {
      return false;
    }
  }
  return true;
}

bool SameCamera(const Camera& a, const Camera& b) {
  return a.position == b.position && a.orthographicSize == b.orthographicSize && a.viewport == b.viewport &&
         a.backgroundColor == b.backgroundColor;
}

// A timed wait is slept a little past its end, so the frame that follows finds it over.
constexpr double kWakeSlack = 0.0005;

}  // namespace

bool Runner::SameAsPresented() const {
  // Padding-free types compared as bytes; new pixels in any texture count as a change.
  return Textures::Generation() == _shownTextures && SameCamera(_scene.camera(), _shownCamera) && SameItems(_list.items, _shown.items) &&
         SameBytes(_list.indices, _shown.indices) && SameBytes(_list.vertices, _shown.vertices);
}

bool Runner::Step() {
  if (_quit) return false;
  const bool onDemand = _platform.FramesOnDemand();
  double idle = 0;
  if (onDemand && _idle && _waitWhenIdle) {
    const double due = std::min(_scene.SecondsUntilDue(), Audio::Backend().SecondsUntilDue());
    if (due > 0) {
      idle = _platform.WaitEvents(std::isinf(due) ? due : due + kWakeSlack);
      ++_waits;
    }
  }
  if (!_platform.PumpEvents(_scene)) return false;
  const bool focusBefore = _focusDelivered;
  // A change the platform reported reaches the scene at the start of the frame, like input.
  if (_frames > 0) DeliverFocus(_platform.HasFocus());
  const double dt = _platform.FrameDelta();
  // A fault in one frame's update is told and the game goes on with the next: an exception left
  // to escape here would end the program and lose what the player has not saved.
  try {
    _scene.Frame(dt, idle);
  } catch (const std::exception& e) {
    if (_frameFailures++ < 3) Log::Error("Runner", std::string("a frame's update failed: ") + e.what());
  }
  Audio::Backend().Tick(dt);
  _list.Clear();
  _scene.CollectDraws(_list);
  _list.Sort();
  const bool redraw = _platform.TakeRedrawRequest();
  const bool changed = !onDemand || redraw || _presented == 0 || !SameAsPresented();
  if (changed) {
    _platform.Present(_list, _scene.camera());
    ++_presented;
    if (onDemand) {
      _shown = _list;
      _shownCamera = _scene.camera();
      _shownTextures = Textures::Generation();
    }
  }
  ++_frames;
  // Gained after the first frame, so every Start has run.
  if (_frames == 1) DeliverFocus(_platform.HasFocus());
  // A frame that changed the picture is followed by one more: what reacts a frame late (a release,
  // a fitter after a resize, a focus change) shows before the loop sleeps.
  _idle = !changed && focusBefore == _focusDelivered && !_scene.input().Active() && _scene.SecondsUntilDue() > 0;
  return !_quit;
}

void Runner::DeliverFocus(bool focused) {
  if (focused == _focusDelivered) return;
  _focusDelivered = focused;
  _scene.SetFocus(focused);
}

int64_t Runner::Run(int64_t maxFrames, const std::function<void()>& afterFrame) {
  // Installed before the first look at what is due, so a post between that look and the wait
  // still ends the wait.
  MainThreadQueue::Shared().SetWaker([p = &_platform] { p->Wake(); });
  while (maxFrames <= 0 || _frames < maxFrames) {
    if (!Step()) break;
    if (afterFrame) afterFrame();
  }
  DeliverFocus(false);
  MainThreadQueue::Shared().SetWaker(nullptr);
  return _frames;
}

}  // namespace engine
