#pragma once
// Timed routines as C++20 coroutines. A routine is a function returning Routine that co_awaits:
//   co_await WaitSeconds{0.2f};      scaled time (stops while the time scale is 0)
//   co_await WaitRealtime{1.0f};     real time, ignores the time scale
//   co_await NextFrame{};            resumes on the next frame
//   co_await WaitUntil{[&]{...}};    checked once per frame, from the next frame on
//   co_await OtherRoutine(...);      runs another routine to its end, then continues
// Started with Component::StartRoutine, a routine runs at once up to its first wait, then resumes
// on the main thread inside the frame (after every Update, before LateUpdate). It stops when
// stopped, when its owner is destroyed or when the owner's object is deactivated. A wait is over on
// the first frame whose clock has reached its end, and never in the frame it started.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Time;
class Component;

enum class WaitKind : uint8_t { None, Scaled, Realtime, Frame, Until };

struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    WaitKind kind = WaitKind::None;
    double until = 0;
    int64_t frame = 0;
    std::function<bool()> predicate;
    Handle continuation;
    RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(_handle); }
  Handle Release() {
    Handle h = _handle;
    _handle = {};
    return h;
  }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !_handle || _handle.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle _handle;
};

// What the scheduler keeps per started routine: the innermost frame that is waiting.
struct RoutineState {
  Routine::Handle root;
  Routine::Handle leaf;
  Component* owner = nullptr;
  uint32_t id = 0;
  bool finished = false;
  bool stopped = false;
};

// The clock a wait reads when it suspends; set by the scheduler around every resume.
struct RoutineClock {
  static const Time*& Current();
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

struct RoutineHandle {
  uint32_t id = 0;
  bool Valid() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Runs all routines of one scene. Not thread-safe by design: everything is on the main thread.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineHandle Start(Routine routine, Component* owner, const Time& time);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  // Resumes every routine whose wait is over; routines started meanwhile wait for the next tick.
  void Tick(const Time& time);
  size_t RunningCount() const;
  // Those of one owner (a service's long timers are no motion on screen).
  size_t RunningCountOf(const Component* owner) const;
  // When the next routine can resume: at the next frame (a frame wait, a predicate, a routine that
  // has not waited yet), or at the earliest end of a timed wait on either clock (infinity: none).
  struct Due {
    bool nextFrame = false;
    double scaled = std::numeric_limits<double>::infinity();  // Time::time() at which a scaled wait ends
    double real = std::numeric_limits<double>::infinity();   // Time::unscaledTime() at which a real-time wait ends
  };
  Due NextDue() const;
  void Clear();

 private:
  static bool Ready(const Routine::promise_type& p, const Time& time);
  void Resume(RoutineState& state, const Time& time);
  void Collect();
  void MarkStopped(RoutineState& state);
  // Where the state with that id is stored; the count of states when there is none.
  size_t IndexOf(uint32_t id) const;
  std::vector<std::unique_ptr<RoutineState>> _states;
  std::vector<uint32_t> _ids;  // _states[i]->id, in the same order
  // Stored states per owner: a component without routines (every new tile display being parked
  // in its pool) is passed over without scanning every other routine.
  std::unordered_map<const Component*, uint32_t> _perOwner;
  // Set when a state may have ended since the last sweep; a sweep with nothing to do costs nothing,
  // so starting or stopping one routine stays constant time however many others run.
  bool _maybeDead = false;
  bool _idsWrapped = false;  // ids no longer follow the order of _states
  uint32_t _nextId = 1;
  bool _inTick = false;
  int _resumeDepth = 0;
};

}  // namespace engine
