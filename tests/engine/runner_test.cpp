// The loop on a window-like backend with a fake clock: it sleeps while nothing is due and wakes for
// input, a timed wait, a wake request and a resize, presenting only frames that show something new.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/ImageDraw.h"
#include "engine/Log.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr double kFrame = 1.0 / 60.0;

// A window whose clock only moves by frames and waits. An event is due at a fake time; a wait
// with no end and no event left means nothing can happen any more, and ends the run.
class FakeWindow : public Platform {
 public:
  enum class Kind { Press, Resize };
  struct Event {
    double at;
    Kind kind;
  };
  double now = 0;
  std::deque<Event> events;
  std::vector<double> waits;  // the timeouts asked for
  int presents = 0;

  bool Open(const PlatformConfig&, Scene& scene) override {
    scene.screen().Set(200, 300, 96);
    return true;
  }
  PlatformServices Services() override { return PlatformServices::None(); }
  bool FramesOnDemand() const override { return true; }
  double WaitEvents(double timeout) override {
    waits.push_back(timeout);
    _woken = true;
    const double start = now;
    if (!events.empty() && events.front().at - now < timeout) {
      now = std::max(now, events.front().at);
    } else if (std::isinf(timeout)) {
      _quit = true;
    } else {
      now += timeout;
    }
    return now - start;
  }
  bool PumpEvents(Scene& scene) override {
    while (!events.empty() && events.front().at <= now) {
      if (events.front().kind == Kind::Press) {
        scene.input().PushPointerDown({10, 10});
        scene.input().PushPointerUp({10, 10});
      } else {
        scene.screen().Set(300, 200, 96);
        _redraw = true;
      }
      events.pop_front();
    }
    return !_quit;
  }
  double FrameDelta() override {
    if (!_woken) now += kFrame;  // a frame takes one display refresh, or starts when a wait ends
    _woken = false;
    const double d = now - _last;
    _last = now;
    return d;
  }
  bool TakeRedrawRequest() override {
    const bool r = _redraw;
    _redraw = false;
    return r;
  }
  void Present(const DrawList&, const Camera&) override { ++presents; }
  bool Screenshot(const std::string&) override { return false; }
  bool IsHeadless() const override { return false; }

 private:
  double _last = 0;
  bool _quit = false;
  bool _redraw = false;
  bool _woken = false;
};

// Turns its sprite red after a timed wait, and remembers when presses arrive.
class Probe : public Component {
 public:
  float waitSeconds = -1;
  double wakeEvery = -1;  // asks for a frame this often, as a play timer does
  double turnedRedAt = -1;
  std::vector<double> pressesAt;
  int updates = 0;
  SpriteRenderer* sprite = nullptr;

 protected:
  void Start() override {
    if (waitSeconds >= 0) StartRoutine(TurnRed());
  }
  void Update() override {
    ++updates;
    if (input().GetPointerDown()) {
      pressesAt.push_back(time().unscaledTime());
      wakeEvery = -1;  // a press stops the timer
    }
    if (wakeEvery > 0) scene().RequestWakeAfter(wakeEvery);
  }

 private:
  Routine TurnRed() {
    co_await WaitSeconds{waitSeconds};
    turnedRedAt = time().unscaledTime();
    sprite->color = Color{1, 0, 0, 1};
  }
};

struct Loop {
  Scene scene;
  FakeWindow window;
  Probe* probe = nullptr;
  Loop() {
    window.Init({}, scene);
    GameObject& o = scene.CreateObject("probe");
    const Sprite s{Textures::Create(ImageDraw::RoundedRect(8, 8, 2)), {0, 0, 8, 8}, {0.5f, 0.5f}, 8};
    auto& sr = o.AddComponent<SpriteRenderer>(s);
    probe = &o.AddComponent<Probe>();
    probe->sprite = &sr;
  }
  Runner Run() {
    Runner runner(window, scene);
    runner.Run(10000);
    return runner;
  }
};

}  // namespace

TEST(FramesOnDemand, NothingDueMeansOnePictureAndASleepWithoutEnd) {
  Loop loop;
  const Runner r = loop.Run();
  EXPECT_EQ(loop.window.presents, 1);
  EXPECT_LE(r.FramesRun(), 3);  // the first frame and the one that confirms nothing changed
  ASSERT_EQ(loop.window.waits.size(), 1u);
  EXPECT_EQ(loop.window.waits[0], kForever);
}

TEST(FramesOnDemand, ATimedWaitIsSleptThroughAndEndsOnTime) {
  Loop loop;
  loop.probe->waitSeconds = 1.5f;
  const Runner r = loop.Run();
  EXPECT_NEAR(loop.probe->turnedRedAt, kFrame + 1.5, 0.002);  // started on the first frame
  ASSERT_GE(loop.window.waits.size(), 2u);
  EXPECT_NEAR(loop.window.waits[0], 1.5 - kFrame, 0.005);  // one sleep, not a frame at a time
  EXPECT_EQ(loop.window.waits.back(), kForever);
  EXPECT_EQ(loop.window.presents, 2);  // the start, and the sprite turned red
  EXPECT_LE(r.FramesRun(), 5);
}

TEST(FramesOnDemand, InputWakesTheLoopWhenItArrives) {
  Loop loop;
  loop.window.events.push_back({5.0, FakeWindow::Kind::Press});
  loop.Run();
  ASSERT_EQ(loop.probe->pressesAt.size(), 1u);
  EXPECT_NEAR(loop.probe->pressesAt[0], 5.0, 0.001);
  EXPECT_EQ(loop.window.waits.front(), kForever);
  EXPECT_EQ(loop.window.presents, 1);  // the press changed nothing on screen
}

TEST(FramesOnDemand, AResizeWakesTheLoopAndIsPresentedEvenIfTheListIsTheSame) {
  Loop loop;
  loop.window.events.push_back({3.0, FakeWindow::Kind::Resize});
  loop.Run();
  EXPECT_EQ(loop.scene.screen().width, 300);
  EXPECT_EQ(loop.window.presents, 2);
}

TEST(FramesOnDemand, AWakeRequestRunsFramesOnItsDeadlineWithoutPresenting) {
  Loop loop;
  loop.probe->wakeEvery = 1.0;
  loop.window.events.push_back({10.05, FakeWindow::Kind::Press});  // ends the run after ten seconds
  loop.Run();
  // About one frame a second (each woken frame plus its confirming one), never a steady 60.
  EXPECT_GE(loop.probe->updates, 10);
  EXPECT_LE(loop.probe->updates, 24);
  EXPECT_EQ(loop.window.presents, 1);
  EXPECT_NEAR(loop.window.waits[0], 1.0, 0.005);
}

namespace {

// A device resting while silent is woken when its last sound ends, and the loop then sleeps.
class SoundEndingAt : public SilentAudioBackend {
 public:
  explicit SoundEndingAt(double end) : _left(end) {}
  void Tick(double seconds) override {
    ++ticks;
    _left -= seconds;
  }
  double SecondsUntilDue() override { return _left > 0 ? _left : kForever; }
  int ticks = 0;

 private:
  double _left;
};

}  // namespace

TEST(FramesOnDemand, ASoundStillPlayingWakesTheLoopWhenItEnds) {
  auto owned = std::make_unique<SoundEndingAt>(0.7);
  SoundEndingAt& sound = *owned;
  Audio::SetBackend(std::move(owned));
  Loop loop;
  loop.Run();
  const int ticks = sound.ticks;
  Audio::SetBackend(std::make_unique<SilentAudioBackend>());
  ASSERT_GE(loop.window.waits.size(), 2u);
  EXPECT_NEAR(loop.window.waits[0], 0.7 - 2 * kFrame, 0.005);
  EXPECT_EQ(loop.window.waits.back(), kForever);
  EXPECT_LE(ticks, 4);
}

namespace {
class Thrower : public Component {
 public:
  int updates = 0;

 protected:
  void Update() override {
    scene().RequestWakeAfter(kFrame);
    if (++updates <= 5) throw std::runtime_error("bad outside data");
  }
};
}  // namespace

TEST(Runner, AFrameWhoseUpdateThrowsIsToldAndTheGameGoesOn) {
  Scene scene;
  FakeWindow window;
  window.Init({}, scene);
  auto& thrower = scene.CreateObject("thrower").AddComponent<Thrower>();
  int told = 0;
  Log::SetSink([&](LogLevel level, std::string_view, std::string_view message) {
    if (level == LogLevel::Error && message.find("bad outside data") != std::string_view::npos) ++told;
  });
  Runner runner(window, scene);
  EXPECT_EQ(runner.Run(8), 8);
  Log::SetSink(nullptr);
  EXPECT_EQ(thrower.updates, 8);
  EXPECT_EQ(told, 3);  // a few, not one a frame
}
