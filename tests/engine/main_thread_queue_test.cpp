// Work posted from other threads: run on the main thread at a frame's start, in order, and a loop
// asleep for frames on demand is woken for it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "engine/Runner.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// A window whose event wait really blocks, until Wake() or the time-out (at most 5 s here).
class BlockingWindow : public Platform {
 public:
  bool Open(const PlatformConfig&, Scene&) override { return true; }
  PlatformServices Services() override { return PlatformServices::None(); }
  bool FramesOnDemand() const override { return true; }
  double WaitEvents(double timeout) override {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(_mutex);
    _cv.wait_for(lock, std::chrono::duration<double>(std::min(timeout, 5.0)), [this] { return _woken; });
    _woken = false;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  void Wake() override {
    std::lock_guard<std::mutex> lock(_mutex);
    _woken = true;
    _cv.notify_all();
  }
  bool PumpEvents(Scene&) override { return true; }
  double FrameDelta() override { return 1.0 / 60; }
  void Present(const DrawList&, const Camera&) override {}
  bool Screenshot(const std::string&) override { return false; }
  bool IsHeadless() const override { return false; }

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _woken = false;
};

TEST(MainThreadQueue, PostedWorkWakesTheSleepingLoopAndRunsOnTheMainThreadInOrder) {
  MainThreadQueue::Shared().Clear();
  BlockingWindow window;
  Scene scene;
  Runner runner(window, scene);
  const std::thread::id main = std::this_thread::get_id();
  std::vector<int> ran;
  bool onMain = true;
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the loop is asleep by now
    for (int i = 0; i < 3; ++i) {
      MainThreadQueue::Shared().Post([&, i] {
        onMain = onMain && std::this_thread::get_id() == main;
        ran.push_back(i);
        if (i == 2) runner.RequestQuit();
      });
    }
  });
  const auto start = std::chrono::steady_clock::now();
  runner.Run();
  const auto took = std::chrono::steady_clock::now() - start;
  worker.join();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(onMain);
  EXPECT_GE(runner.Waits(), 1);
  EXPECT_LT(took, std::chrono::seconds(2));  // not the 5 s the wait would otherwise have lasted
  MainThreadQueue::Shared().Clear();
}

}  // namespace
