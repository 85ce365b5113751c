/*
 * Carries objects and components through their lives: attached, enabled, started, updated,
 * disabled, destroyed. GameObjects own the components, while the scene keeps raw pointers to them
 * in lists sorted or filtered for its per-frame loops. Attach puts a component in _pending, and
 * RunStarts merges it into the ordered lists at the next Frame. Destroy only disables and flags;
 * FlushDestroyed frees the memory at the end of Frame, dropping the raw pointers first. A
 * component pointer may therefore be held within a frame, but not past its end.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Collider2D.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Renderer.h"

namespace engine {

// ---- Component ----

Transform& Component::transform() const { return _object->transform(); }
Scene& Component::scene() const { return _object->scene(); }
const Time& Component::time() const { return _object->scene().time(); }
Input& Component::input() const { return _object->scene().input(); }

bool Component::IsActiveAndEnabled() const { return _enabled && !_destroyed && _object->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  SyncEnabledState();
}

// OnEnable and OnDisable alternate because _enabledCalled records which came last. The flag
// changes before the callback, so an OnEnable that disables its own component still gets the
// matching OnDisable.
void Component::SyncEnabledState() {
  const bool should = IsActiveAndEnabled();
  if (should && !_enabledCalled) {
    _enabledCalled = true;
    // A component that has not started may be waiting in _unstarted, which RunStarts skips unless
    // this is set.
    if (!_started) scene()._startsMayRun = true;
    OnEnable();
  } else if (!should) {
    CallOnDisable();
  }
}

void Component::CallOnDisable() {
  if (!_enabledCalled) return;
  _enabledCalled = false;
  OnDisable();
}

// Tests the object's state and not _enabled, so a disabled component on an active object may start
// a routine. A refused start returns an empty handle.
RoutineHandle Component::StartRoutine(Routine routine) {
  if (!_object->activeInHierarchy() || _destroyed) {
    Log::Warning("Scene", "a routine was started on inactive object \"" + _object->name() + "\"; ignored");
    return {};
  }
  return scene()._routines.Start(std::move(routine), this, time());
}

void Component::StopRoutine(RoutineHandle handle) { scene()._routines.Stop(handle); }
void Component::StopAllRoutines() { scene()._routines.StopAllOf(this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return scene()._routines.IsRunning(handle); }

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name) : _scene(scene), _name(std::move(name)), _transform(*this) {}

// Children are not owned by their parent, so they are left with a null parent instead of a
// dangling one.
GameObject::~GameObject() {
  _transform.Detach();
  for (Transform* child : _transform._children) child->_parent = nullptr;
}


// The order matters: _object comes first because a component reaches the scene through it, and
// registering before Awake gives this component a lower sequence than those its Awake adds. The
// reference stays good if such an addition reallocates _components, since the vector holds
// pointers.
void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c._object = this;
  _components.push_back(std::move(component));
  _scene.Register(c);
  c.Awake();
  c.SyncEnabledState();
}

void GameObject::SetActive(bool active) {
  if (_active == active) return;
  _active = active;
  RefreshHierarchy();
}

// Stops when the cached _activeInHierarchy already holds: activating an object under an inactive
// parent sets only _active, which takes effect once the parent is activated.
void GameObject::RefreshHierarchy() {
  const Transform* parent = _transform.parent();
  const bool now = _active && (!parent || parent->gameObject()._activeInHierarchy);
  if (now == _activeInHierarchy) return;
  PropagateActive(_activeInHierarchy);
}

// Parents are settled before children, whose result reads the parent's cached flag. A child whose
// own _active is false stays inactive when its parent wakes, so the walk ends there and its
// subtree is left alone.
void GameObject::PropagateActive(bool wasActive) {
  const Transform* parent = _transform.parent();
  const bool now = _active && (!parent || parent->gameObject()._activeInHierarchy);
  _activeInHierarchy = now;
  if (now == wasActive) return;
  for (auto& c : _components) {
    // Deactivation ends routines instead of pausing them; SetEnabled has no such step.
    if (!now) _scene._routines.StopAllOf(c.get());
    c->SyncEnabledState();
  }
  for (Transform* child : _transform.children()) {
    GameObject& g = child->gameObject();
    g.PropagateActive(g._activeInHierarchy);
  }
}

// ---- Scene ----

Scene::Scene() { _camera.SetScreen(&_screen); }

Scene::~Scene() {
  // Goes before the objects, since routines were started with raw pointers to their components.
  _routines.Clear();
  // Children are freed with the vector; detach first so no transform points at freed memory.
  for (auto& o : _objects) {
    o->_transform._parent = nullptr;
    o->_transform._children.clear();
  }
  _objects.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& g = *_objects.back();
  if (parent) g.transform().SetParent(parent, false);
  return g;
}

// The sequence breaks ties between equal execution orders. The casts run once here, so drawing and
// hit tests walk short typed lists instead of every component.
void Scene::Register(Component& c) {
  c._sequence = ++_sequence;
  _pending.push_back(&c);
  if (auto* r = dynamic_cast<Renderer*>(&c)) _renderers.push_back(r);
  if (auto* col = dynamic_cast<Collider2D*>(&c)) _colliders.push_back(col);
}

GameObject* Scene::Find(const std::string& name) const {
  for (const auto& o : _objects) {
    if (!o->_destroyed && o->name() == name) return o.get();
  }
  return nullptr;
}

void Scene::MarkDestroyed(GameObject& object) {
  if (object._destroyed) return;
  object._destroyed = true;
  for (auto& c : object._components) {
    c->_destroyed = true;
    _routines.StopAllOf(c.get());  // no routine of a destroyed object runs again, even this frame
  }
  for (Transform* child : object.transform().children()) MarkDestroyed(child->gameObject());
}

void Scene::Destroy(GameObject& object) {
  if (object._destroyed) return;
  // Disable the whole subtree first, while the hierarchy is intact, so every OnDisable sees whole
  // objects; then mark it all destroyed.
  DisableTree(object);
  MarkDestroyed(object);
  _anyDestroyed = true;
}

void Scene::DisableTree(GameObject& object) {
  for (auto& c : object._components) c->CallOnDisable();
  for (Transform* child : object.transform().children()) DisableTree(child->gameObject());
}

void Scene::Destroy(Component& component) {
  if (component._destroyed) return;
  component.CallOnDisable();
  component._destroyed = true;
  _routines.StopAllOf(&component);
  _anyDestroyed = true;
}

// Merges new components into the sorted lists, then starts the active ones. Order 0 with sequence
// 9 runs before order 5 with sequence 2. ExecutionOrder must keep giving the same answer for a
// component, or std::merge would get unsorted input.
void Scene::RunStarts() {
  if (!_pending.empty()) {
    auto byOrder = [](const Component* a, const Component* b) {
      const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
      return oa != ob ? oa < ob : a->_sequence < b->_sequence;
    };
    std::vector<Component*> added;
    added.swap(_pending);
    std::stable_sort(added.begin(), added.end(), byOrder);
    std::vector<Component*> ticking;
    for (Component* c : added) {
      if (c->_frameCalls) ticking.push_back(c);
    }
    std::vector<Component*> merged;
    merged.reserve(_components.size() + ticking.size());
    std::merge(_components.begin(), _components.end(), ticking.begin(), ticking.end(), std::back_inserter(merged),
               byOrder);
    _components.swap(merged);
    _unstarted.insert(_unstarted.end(), added.begin(), added.end());
    std::stable_sort(_unstarted.begin(), _unstarted.end(), byOrder);
    _startsMayRun = true;
  }
  if (_unstarted.empty() || !_startsMayRun) return;
  _startsMayRun = false;  // before the Starts: one that enables another sets it again
  std::vector<Component*> waiting;
  // Start may add components; those join next frame through _pending.
  std::vector<Component*> batch;
  batch.swap(_unstarted);
  for (Component* c : batch) {
    if (c->_destroyed) continue;
    if (!c->IsActiveAndEnabled()) {
      waiting.push_back(c);
      continue;
    }
    c->_started = true;
    if (_observer) _observer("Start", *c);
    c->Start();
  }
  _unstarted.insert(_unstarted.end(), waiting.begin(), waiting.end());
}

void Scene::Frame(double unscaledDelta, double idleSeconds) {
  _time.Advance(unscaledDelta, idleSeconds);
  _wakeAt = std::numeric_limits<double>::infinity();
  // Answers from worker threads arrive at the frame's boundary, before anything else runs.
  MainThreadQueue::Shared().Drain();
  _input.BeginFrame();
  RunStarts();
  // Index loops: the list is only changed between frames (new components wait in _pending).
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i];
    // A component activated after RunStarts may not have had its Start, so it gets no Update
    // before that.
    if (c->_started && c->IsActiveAndEnabled()) {
      if (_observer) _observer("Update", *c);
      c->Update();
    }
  }
  _routines.Tick(_time);
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i];
    if (c->_started && c->IsActiveAndEnabled()) c->LateUpdate();
  }
  FlushDestroyed();
}

void Scene::RequestWakeAfter(double scaledSeconds) {
  _wakeAt = std::min(_wakeAt, _time.time() + std::max(0.0, scaledSeconds));
}

// Takes the nearer of the real and scaled deadlines, in real seconds. With time() at 10, a scaled
// deadline of 12 and a timeScale of 0.5, the wait is (12 - 10) / 0.5 = 4; a real deadline 3
// seconds away would win. An overdue deadline gives 0, not a negative wait.
double Scene::SecondsUntilDue() const {
  constexpr double never = std::numeric_limits<double>::infinity();
  if (_input.Pending() || MainThreadQueue::Shared().Pending()) return 0;
  const RoutineScheduler::Due due = _routines.NextDue();
  if (due.nextFrame) return 0;
  double wait = never;
  if (due.real < never) wait = std::max(0.0, due.real - _time.unscaledTime());
  // Scaled waits stand still while time is stopped (a pause); they wake nothing then.
  const double scaled = std::min(due.scaled, _wakeAt);
  const float scale = _time.timeScale();
  if (scaled < never && scale > 0) wait = std::min(wait, std::max(0.0, (scaled - _time.time()) / static_cast<double>(scale)));
  return wait;
}

void Scene::SetFocus(bool focused) {
  _focused = focused;
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i];
    if (c->IsActiveAndEnabled()) c->OnFocus(focused);
  }
}

size_t Scene::FrameComponentCount() const { return _components.size(); }

void Scene::FlushDestroyed() {
  while (_anyDestroyed) {
    _anyDestroyed = false;
    // OnDestroy may destroy more; loop until quiet.
    std::vector<Component*> dying;
    // Gathered before the calls, so an OnDestroy that creates objects cannot reallocate _objects
    // under this loop.
    for (auto& o : _objects) {
      for (auto& c : o->_components) {
        if (c->_destroyed && c->_object) dying.push_back(c.get());
      }
    }
    for (Component* c : dying) {
      _routines.StopAllOf(c);
      c->OnDestroy();
    }
    // The raw lists are purged before the owners free anything, because isDead reads the component
    // itself.
    auto isDead = [](const Component* c) { return c->_destroyed; };
    _components.erase(std::remove_if(_components.begin(), _components.end(), isDead), _components.end());
    _pending.erase(std::remove_if(_pending.begin(), _pending.end(), isDead), _pending.end());
    _unstarted.erase(std::remove_if(_unstarted.begin(), _unstarted.end(), isDead), _unstarted.end());
    _renderers.erase(std::remove_if(_renderers.begin(), _renderers.end(),
                                    [](const Renderer* r) { return r->_destroyed; }),
                     _renderers.end());
    _colliders.erase(std::remove_if(_colliders.begin(), _colliders.end(),
                                    [](const Collider2D* c) { return c->_destroyed; }),
                     _colliders.end());
    for (auto& o : _objects) {
      auto& comps = o->_components;
      comps.erase(std::remove_if(comps.begin(), comps.end(), [](const auto& c) { return c->_destroyed; }),
                  comps.end());
    }
    // Free destroyed objects children-first is unnecessary: a destroyed parent marks all children.
    for (auto& o : _objects) {
      if (o->_destroyed) {
        // Unlinks from a surviving parent and drops the links to children, so the objects can be
        // freed in whatever order the vector erases them.
        o->_transform.Detach();
        for (Transform* child : o->_transform._children) child->_parent = nullptr;
        o->_transform._children.clear();
      }
    }
    _objects.erase(std::remove_if(_objects.begin(), _objects.end(), [](const auto& o) { return o->_destroyed; }),
                   _objects.end());
  }
}

void Scene::CollectDraws(DrawList& list) const {
  for (const Renderer* r : _renderers) {
    if (r->IsActiveAndEnabled()) r->Submit(list);
  }
}

// Results come in registration order, not by depth, so when more than max match the later ones are
// left out. A layerMask of 5 (binary 101) accepts layers 0 and 2. A layer outside 0..31 has no bit
// and would make the shift undefined, so it never matches.
int Scene::OverlapPoint(Vec2 world, uint32_t layerMask, Collider2D** out, int max) const {
  int n = 0;
  for (Collider2D* c : _colliders) {
    if (n >= max) break;
    if (!c->IsActiveAndEnabled()) continue;
    const int layer = c->gameObject().layer;
    if (layer < 0 || layer > 31 || !(layerMask & (1u << static_cast<unsigned>(layer)))) continue;
    if (c->OverlapPoint(world)) out[n++] = c;
  }
  return n;
}

}  // namespace engine
