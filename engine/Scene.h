#pragma once
// The scene owns every GameObject and runs one frame at a time:
//   Frame(dt): clock advance, input events applied, then
//     1. Start() for components added before this frame (creation order within execution order)
//     2. Update() on every active, enabled component, in execution order
//     3. timed routines whose wait is over
//     4. LateUpdate() in execution order
//     5. destruction of everything Destroy()ed during the frame: OnDisable, OnDestroy, memory freed
// The same scene code runs under the window backend and the headless one; neither is visible here.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace engine {

class Renderer;
class Collider2D;
class DrawList;

class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  GameObject* Find(const std::string& name) const;

  // One whole frame of unscaledDelta real seconds, idleSeconds of which the loop slept while
  // nothing was due (see Time::Advance).
  void Frame(double unscaledDelta, double idleSeconds = 0);
  // Per-frame work that must go on while nothing moves (a play timer) asks for a frame after this
  // many scaled seconds; asked again each frame it still needs one. The earliest request wins.
  void RequestWakeAfter(double scaledSeconds);
  // Real seconds until something is due: 0 when the next frame must run at once (a routine waiting
  // a frame or a condition, input still queued), infinity when only input can change anything.
  double SecondsUntilDue() const;
  void SetFocus(bool focused);
  bool focused() const { return _focused; }

  // Every visible renderer's draw items, unsorted (the backend sorts).
  void CollectDraws(DrawList& list) const;
  // Colliders containing the world point whose object's layer is in layerMask; fills out up to max
  // and returns how many it wrote (a fixed caller buffer, so a tap allocates nothing).
  int OverlapPoint(Vec2 world, uint32_t layerMask, Collider2D** out, int max) const;

  Time& time() { return _time; }
  const Time& time() const { return _time; }
  Input& input() { return _input; }
  Screen& screen() { return _screen; }
  const Screen& screen() const { return _screen; }
  Camera& camera() { return _camera; }
  const Camera& camera() const { return _camera; }
  RoutineScheduler& routines() { return _routines; }

  size_t ObjectCount() const { return _objects.size(); }
  // Every object in creation order, including those destroyed this frame (see destroyed()).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
  // Components visited per frame (those that receive frame calls).
  size_t FrameComponentCount() const;
  // Told of every Start and Update call before it is made ("Start" / "Update"), so a test can pin
  // the order components run in. Empty: no cost beyond one test per call.
  using CallObserver = std::function<void(const char* call, const Component& component)>;
  void SetCallObserver(CallObserver observer) { _observer = std::move(observer); }

 private:
  friend class GameObject;
  friend class Component;
  void Register(Component& component);
  void RunStarts();
  void FlushDestroyed();
  void MarkDestroyed(GameObject& object);
  void DisableTree(GameObject& object);

  CallObserver _observer;
  Time _time;
  Input _input;
  Screen _screen;
  Camera _camera;
  RoutineScheduler _routines;
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _components;  // receiving frame calls, sorted by (execution order, sequence)
  std::vector<Component*> _pending;     // added since the last frame began
  std::vector<Component*> _unstarted;   // merged but waiting to be active for Start
  // Set when a component is enabled (or new ones merge): only then can a waiting one start, so
  // frames without it skip the scan of every pooled, inactive component.
  bool _startsMayRun = false;
  std::vector<Renderer*> _renderers;
  std::vector<Collider2D*> _colliders;
  bool _anyDestroyed = false;
  bool _focused = true;
  uint64_t _sequence = 0;
  double _wakeAt = std::numeric_limits<double>::infinity();  // scaled time of the earliest wake request this frame
};

}  // namespace engine
