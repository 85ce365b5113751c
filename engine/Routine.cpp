#include "engine/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

const Time*& RoutineClock::Current() {
  static const Time* current = nullptr;
  return current;
}

namespace {
double NowScaled() { return RoutineClock::Current() ? RoutineClock::Current()->time() : 0.0; }
double NowReal() { return RoutineClock::Current() ? RoutineClock::Current()->unscaledTime() : 0.0; }
int64_t NowFrame() { return RoutineClock::Current() ? RoutineClock::Current()->frameCount() : 0; }
}  // namespace

// Rethrows to tell the exception types apart, then marks the whole state stopped. The coroutine
// still goes on to its final suspend, where FinalAwaiter sees the mark and leaves the parent
// suspended.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Routine", std::string("a timed routine threw and was stopped: ") + e.what());
  } catch (...) {
    Log::Error("Routine", "a timed routine threw and was stopped");
  }
  if (state) state->stopped = true;
}

// With a parent waiting, the parent becomes the leaf and control passes straight to it. Otherwise
// the no-op handle returns control to whoever called resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A child that threw or stopped its routine ends the whole chain: its parent must not run on.
  if (p.continuation && !(p.state && p.state->stopped)) {
    if (p.state) p.state->leaf = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (_handle) _handle.destroy();
    _handle = o._handle;
    o._handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

// The child shares the parent's state, becomes the leaf and starts at once through the returned
// handle. Its frame still belongs to the awaited Routine object.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = _handle.promise();
  child.continuation = parent;
  child.state = parent.promise().state;
  if (child.state) child.state->leaf = _handle;
  return _handle;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.kind = WaitKind::Scaled;
  p.until = NowScaled() + static_cast<double>(seconds);
  // The frame is recorded as well, so that even a wait of 0 seconds holds until a later frame.
  p.frame = NowFrame();
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.kind = WaitKind::Realtime;
  p.until = NowReal() + static_cast<double>(seconds);
  p.frame = NowFrame();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.kind = WaitKind::Frame;
  p.frame = NowFrame();
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.kind = WaitKind::Until;
  // Moved into the promise, where Ready can call it; Resume clears it before the routine runs on.
  p.predicate = std::move(predicate);
  p.frame = NowFrame();
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& s : _states) {
    if (s->root) s->root.destroy();
  }
  _states.clear();
  _ids.clear();
  _perOwner.clear();
  _maybeDead = false;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner, const Time& time) {
  if (!routine.Valid()) return {};
  auto state = std::make_unique<RoutineState>();
  state->root = routine.Release();
  state->leaf = state->root;
  state->owner = owner;
  state->id = _nextId++;
  if (_nextId == 0) {
    _nextId = 1;
    _idsWrapped = true;
  }
  state->root.promise().state = state.get();
  RoutineState& ref = *state;
  const uint32_t id = ref.id;
  _states.push_back(std::move(state));
  _ids.push_back(id);
  ++_perOwner[owner];
  // Runs to its first wait now. A routine that ends without waiting is collected right here, so
  // its state must not be read afterwards.
  Resume(ref, time);
  if (!_inTick && _resumeDepth == 0) Collect();
  return {id};
}

void RoutineScheduler::Resume(RoutineState& state, const Time& time) {
  // Resumes can nest when a routine starts another, so the outer clock is put back afterwards.
  const Time* previous = RoutineClock::Current();
  RoutineClock::Current() = &time;
  Routine::Handle leaf = state.leaf;
  leaf.promise().kind = WaitKind::None;
  leaf.promise().predicate = nullptr;
  ++_resumeDepth;  // a routine may stop itself or start others; frames are freed only outside
  leaf.resume();
  --_resumeDepth;
  if (state.finished || state.stopped) _maybeDead = true;
  RoutineClock::Current() = previous;
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, const Time& time) {
  // Tested first, so a predicate is not called in the frame its wait began: one set in frame 10 is
  // first checked in frame 11.
  if (time.frameCount() <= p.frame) return false;
  switch (p.kind) {
    case WaitKind::None:
    case WaitKind::Frame: return true;
    // A microsecond of slack: frame deltas are floats, and 3 x 0.1f must reach 0.3f.
    case WaitKind::Scaled: return time.time() >= p.until - 1e-6;
    case WaitKind::Realtime: return time.unscaledTime() >= p.until - 1e-6;
    case WaitKind::Until: return !p.predicate || p.predicate();
  }
  return true;
}

void RoutineScheduler::Tick(const Time& time) {
  _inTick = true;
  // Routines started during the loop are appended past this count. Nothing is collected while
  // _inTick is set, so the indices stay valid.
  const size_t count = _states.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineState& s = *_states[i];
    if (s.finished || s.stopped) continue;
    if (Ready(s.leaf.promise(), time)) Resume(s, time);
  }
  _inTick = false;
  Collect();
}

void RoutineScheduler::Collect() {
  if (!_maybeDead) return;
  _maybeDead = false;
  auto dead = [](const std::unique_ptr<RoutineState>& s) { return s->finished || s->stopped; };
  // In place, keeping start order: no allocation on the per-frame path.
  for (auto& s : _states) {
    if (!dead(s)) continue;
    s->root.destroy();
    const auto owned = _perOwner.find(s->owner);
    if (owned != _perOwner.end() && --owned->second == 0) _perOwner.erase(owned);
  }
  size_t kept = 0;
  for (size_t i = 0; i < _states.size(); ++i) {
    if (dead(_states[i])) continue;
    if (kept != i) {
      _states[kept] = std::move(_states[i]);
      _ids[kept] = _ids[i];
    }
    ++kept;
  }
  _states.resize(kept);
  _ids.resize(kept);
}

size_t RoutineScheduler::IndexOf(uint32_t id) const {
  // The ids beside the states: a search that touches no state until it has found one.
  const auto at = std::lower_bound(_ids.begin(), _ids.end(), id);
  if (at != _ids.end() && *at == id) return static_cast<size_t>(at - _ids.begin());
  if (_idsWrapped) {
    for (size_t i = 0; i < _ids.size(); ++i) {
      if (_ids[i] == id) return i;
    }
  }
  return _states.size();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle.Valid()) return;
  const size_t i = IndexOf(handle.id);
  if (i == _states.size()) return;
  RoutineState& s = *_states[i];
  if (s.finished || s.stopped) return;
  const bool othersDead = _maybeDead;
  MarkStopped(s);
  if (_inTick || _resumeDepth != 0) return;
  if (othersDead) {
    Collect();
    return;
  }
  // The only dead state: freed by itself, not by a sweep of every routine (a move made between
  // frames stops and restarts a few tiles' routines while a board's worth of others run).
  s.root.destroy();
  const auto owned = _perOwner.find(s.owner);
  if (owned != _perOwner.end() && --owned->second == 0) _perOwner.erase(owned);
  _states.erase(_states.begin() + static_cast<std::ptrdiff_t>(i));
  _ids.erase(_ids.begin() + static_cast<std::ptrdiff_t>(i));
  _maybeDead = false;
}

void RoutineScheduler::MarkStopped(RoutineState& state) {
  state.stopped = true;
  _maybeDead = true;
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  if (!_perOwner.contains(owner)) return;
  for (auto& s : _states) {
    if (s->owner == owner) MarkStopped(*s);
  }
  if (!_inTick && _resumeDepth == 0) Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  // States are stored in the order they started, so by id until the ids wrap: a board of displays
  // asking after their puffs each frame costs a search, not a scan of every routine.
  const size_t i = IndexOf(handle.id);
  return i < _states.size() && !_states[i]->finished && !_states[i]->stopped;
}

// Keeps the earliest end on each clock: scaled waits ending at 5.0 and 3.5 give 3.5. Predicates
// are not called here, so an Until wait simply asks for the next frame.
RoutineScheduler::Due RoutineScheduler::NextDue() const {
  Due due;
  for (const auto& s : _states) {
    if (s->finished || s->stopped) continue;
    const Routine::promise_type& p = s->leaf.promise();
    switch (p.kind) {
      case WaitKind::Scaled: due.scaled = std::min(due.scaled, p.until); break;
      case WaitKind::Realtime: due.real = std::min(due.real, p.until); break;
      case WaitKind::None:
      case WaitKind::Frame:
      case WaitKind::Until: due.nextFrame = true; break;
    }
  }
  return due;
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(_states.begin(), _states.end(),
                                           [](const auto& s) { return !s->finished && !s->stopped; }));
}

// Counted afresh because _perOwner also includes ended states that are not yet collected.
size_t RoutineScheduler::RunningCountOf(const Component* owner) const {
  return static_cast<size_t>(std::count_if(_states.begin(), _states.end(), [owner](const auto& s) {
    return s->owner == owner && !s->finished && !s->stopped;
  }));
}

}  // namespace engine

