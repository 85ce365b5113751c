#pragma once
// Frame time as the scene sees it. The loop (window or headless) advances it once per frame before
// any component runs; routines and components only read it.
#include <cstdint>

namespace engine {

class Time {
 public:
  // Advances one frame by unscaledDelta real seconds. The scaled delta is capped so a stall (a
  // debugger, a minimised window) does not teleport animations. idleSeconds of it were slept on
  // purpose while nothing moved (frames on demand): those count in full, so a timed wait that the
  // loop slept through ends on time.
  void Advance(double unscaledDelta, double idleSeconds = 0);
  void Reset();

  float deltaTime() const { return _delta; }
  float unscaledDeltaTime() const { return _unscaledDelta; }
  double time() const { return _time; }                  // scaled seconds since start
  double unscaledTime() const { return _unscaledTime; }  // same, unscaled
  double realtimeSinceStartup() const { return _unscaledTime; }
  int64_t frameCount() const { return _frame; }

  float timeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  int targetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

 private:
  float _delta = 0, _unscaledDelta = 0, _timeScale = 1;
  double _time = 0, _unscaledTime = 0;
  int64_t _frame = 0;
  int _targetFrameRate = 60;
};

inline void Time::Advance(double unscaledDelta, double idleSeconds) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  idleSeconds = idleSeconds < 0 ? 0 : (idleSeconds > unscaledDelta ? unscaledDelta : idleSeconds);
  _unscaledDelta = static_cast<float>(unscaledDelta);
  _unscaledTime += unscaledDelta;
  const double busy = unscaledDelta - idleSeconds;
  const double cap = static_cast<double>(kMaximumDeltaTime);
  const double capped = (busy > cap ? cap : busy) + idleSeconds;
  _delta = static_cast<float>(capped) * _timeScale;
  _time += static_cast<double>(_delta);
  ++_frame;
}

inline void Time::Reset() { *this = Time{}; }

}  // namespace engine
