#pragma once
// Base of every behaviour attached to a GameObject. The calls a component receives, in order:
//
//   Awake()       right after AddComponent, before anything else is promised about other objects.
//   OnEnable()    after Awake when the object is active, and whenever it becomes active/enabled.
//   Start()       once, at the beginning of the first frame after it was added, before that frame's
//                 first Update; all components added by then have had Awake.
//   Update()      every frame while active and enabled, in execution order.
//   (routines)    timed routines resume after all Updates of the frame.
//   LateUpdate()  every frame after the routines, in execution order.
//   OnFocus(b)    when the app gains (true) or loses (false) focus, in execution order.
//   OnDisable()   when the object is deactivated or the component disabled, and before OnDestroy.
//   OnDestroy()   at the end of the frame in which Destroy was called; the memory goes right after.
//
// Execution order: components run sorted by ExecutionOrder() (smaller first), then creation order.
// A component added during a frame joins the per-frame calls from the next frame on.
#include <cstdint>

#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Time;
class Input;
class Camera;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *_object; }
  // False only before AddComponent has attached it (in its constructor).
  bool attached() const { return _object != nullptr; }
  Transform& transform() const;
  Scene& scene() const;
  const Time& time() const;
  Input& input() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Smaller runs earlier. Types that must precede others (a board's first-frame step before the
  // save restore) override this.
  virtual int ExecutionOrder() const { return 0; }

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnFocus(bool focused) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Components without per-frame work (renderers, colliders, sources) say so in their
  // constructor; the scene then never visits them per frame or on focus changes (they still get
  // Awake, Start, OnEnable/OnDisable and OnDestroy). Read when the component joins the frame
  // loop, so set it before the first frame.
  void SetReceivesFrameCalls(bool receives) { _frameCalls = receives; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* _object = nullptr;
  uint64_t _sequence = 0;
  bool _enabled = true;
  bool _started = false;
  bool _destroyed = false;
  bool _enabledCalled = false;
  bool _frameCalls = true;
  void SyncEnabledState();
  void CallOnDisable();  // once, if OnEnable was called
};

}  // namespace engine
