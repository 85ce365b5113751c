#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Adds nothing to Component; it is there to own routines.
class Host : public Component {};

// Frames run at a fixed 0.1 s so expected frame numbers are exact.
constexpr double kStep = 0.1;

struct WaitCase {
  const char* name;
  // Builds a fresh routine for the given completion flag, since the flag exists only once the case
  // runs.
  std::function<Routine(int*)> make;
  float timeScale;
  int64_t expectFrame;  // the frame on which the routine finishes
};

Routine Scaled(int* done, float s) {
  co_await WaitSeconds{s};
  *done = 1;
}
Routine Real(int* done, float s) {
  co_await WaitRealtime{s};
  *done = 1;
}
Routine Frames(int* done, int n) {
  for (int i = 0; i < n; ++i) co_await NextFrame{};
  *done = 1;
}
Routine Child(int* steps) {
  co_await WaitSeconds{0.2f};
  ++*steps;
}
Routine Parent(int* done) {
  // Lives in the coroutine's own frame, so its address stays good while the children are
  // suspended.
  int steps = 0;
  co_await Child(&steps);
  co_await Child(&steps);
  *done = steps == 2 ? 1 : -1;
}

}  // namespace

TEST(Routines, WaitsEndOnTheFirstFrameThatReachesThem) {
  // At half speed a 0.1 s frame adds 0.05 s, so 0.3 s takes 6 frames. Each child waits 0.2 s, or 2
  // frames, and the second starts in the frame that ends the first: 2 + 2 = 4.
  const WaitCase cases[] = {
      {"0.3 s scaled", [](int* d) { return Scaled(d, 0.3f); }, 1.0f, 3},
      {"0 s still waits a frame", [](int* d) { return Scaled(d, 0.0f); }, 1.0f, 1},
      {"scaled at half speed", [](int* d) { return Scaled(d, 0.3f); }, 0.5f, 6},
      {"real time ignores scale", [](int* d) { return Real(d, 0.3f); }, 0.0f, 3},
      {"three frames", [](int* d) { return Frames(d, 3); }, 1.0f, 3},
      {"nested children run in turn", [](int* d) { return Parent(d); }, 1.0f, 4},
  };
  for (const auto& c : cases) {
    Scene scene;
    scene.time().SetTimeScale(c.timeScale);
    Host& host = scene.CreateObject("h").AddComponent<Host>();
    int done = 0;
    host.StartRoutine(c.make(&done));
    int64_t finished = -1;
    // The limit of 20 frames makes a routine that never ends fail the check instead of hanging the
    // test.
    for (int f = 1; f <= 20 && finished < 0; ++f) {
      scene.Frame(kStep);
      if (done != 0) finished = scene.time().frameCount();
    }
    EXPECT_EQ(finished, c.expectFrame) << c.name;
    EXPECT_EQ(done, 1) << c.name;
  }
}

TEST(Routines, WaitUntilChecksFromNextFrame) {
  Scene scene;
  Host& host = scene.CreateObject("h").AddComponent<Host>();
  bool flag = true, done = false;
  // The pointers are parameters, not captures: parameters are copied into the coroutine's frame,
  // while captures would stay in the lambda object.
  auto r = [](bool* f, bool* d) -> Routine {
    co_await WaitUntil{[f] { return *f; }};
    *d = true;
  };
  host.StartRoutine(r(&flag, &done));
  EXPECT_FALSE(done);  // even a true condition is not taken in the starting frame
  scene.Frame(kStep);
  EXPECT_TRUE(done);
}

TEST(Routines, StopAndOwnerLifetimeEndThem) {
  Scene scene;
  GameObject& o = scene.CreateObject("h");
  Host& host = o.AddComponent<Host>();
  int a = 0, b = 0, c = 0;
  RoutineHandle ha = host.StartRoutine(Scaled(&a, 0.2f));
  host.StartRoutine(Scaled(&b, 0.2f));
  host.StopRoutine(ha);
  EXPECT_FALSE(host.IsRoutineRunning(ha));
  scene.Frame(kStep);
  // One frame has passed, so the second routine is halfway through its 0.2 s and would finish in
  // the next.
  o.SetActive(false);  // deactivation stops the rest
  scene.Frame(kStep);
  scene.Frame(kStep);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  o.SetActive(true);
  host.StartRoutine(Scaled(&c, 0.1f));
  scene.Destroy(o);
  scene.Frame(kStep);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(scene.routines().RunningCount(), 0u);
}

TEST(Routines, ARoutineMayStopItself) {
  Scene scene;
  Host& host = scene.CreateObject("h").AddComponent<Host>();
  int after = 0;
  auto self = [](Host* h, int* reached) -> Routine {
    co_await NextFrame{};
    h->StopAllRoutines();
    co_await NextFrame{};
    *reached = 1;
  };
  host.StartRoutine(self(&host, &after));
  for (int i = 0; i < 4; ++i) scene.Frame(kStep);
  EXPECT_EQ(after, 0);
}

TEST(Routines, AChildThatThrowsOrStopsEndsItsParent) {
  auto thrower = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("broken");
  };
  auto stopper = [](Host* h) -> Routine {
    co_await NextFrame{};
    h->StopAllRoutines();
  };
  auto parent = [](Routine child, int* after) -> Routine {
    // The child was taken by value, so the parent's frame holds it until it is handed over here.
    co_await std::move(child);
    *after = 1;
  };
  for (int kind = 0; kind < 2; ++kind) {
    Scene scene;
    Host& host = scene.CreateObject("h").AddComponent<Host>();
    int after = 0;
    host.StartRoutine(parent(kind == 0 ? thrower() : stopper(&host), &after));
    // The thrown error must not escape Frame(); it would fail the test here.
    for (int i = 0; i < 4; ++i) scene.Frame(kStep);
    EXPECT_EQ(after, 0) << (kind == 0 ? "thrown" : "stopped");
    EXPECT_EQ(scene.routines().RunningCount(), 0u);
  }
}

namespace {

Routine NoWait(int* done) {
  *done = 1;
  // Makes this a coroutine although it never waits.
  co_return;
}

}  // namespace

// A routine that ends before its first wait is collected inside StartRoutine; the handle it
// returns must still be built (the sanitizer build catches a read of the freed state).
TEST(RoutineTest, ARoutineThatEndsWithoutWaitingGivesAFinishedHandle) {
  Scene scene;
  auto& host = scene.CreateObject("host").AddComponent<Host>();
  int done = 0;
  const RoutineHandle h = host.StartRoutine(NoWait(&done));
  EXPECT_EQ(done, 1);
  // Valid() still holds for a routine that has ended; IsRoutineRunning() is what tells the two
  // apart.
  EXPECT_TRUE(h.Valid());
  EXPECT_FALSE(host.IsRoutineRunning(h));
  EXPECT_EQ(scene.routines().RunningCount(), 0u);
}
