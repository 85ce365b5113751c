#include "engine/MainThreadQueue.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Shared() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(_mutex);
  _work.push_back(std::move(work));
  // Under the lock: the runner cannot clear the waker (and go away) while it is being called.
  if (_waker) _waker();
}

bool MainThreadQueue::Pending() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return !_work.empty();
}

void MainThreadQueue::SetWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(_mutex);
  _waker = std::move(waker);
}

size_t MainThreadQueue::Drain() {
  std::deque<std::function<void()>> now;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_work.empty()) return 0;
    now.swap(_work);
  }
  for (auto& work : now) {
    try {
      work();
    } catch (const std::exception& e) {
      // A completion that throws must not take the frame (or the ones after it) with it.
      Log::Error("MainThreadQueue", std::string("posted work failed: ") + e.what());
    }
  }
  return now.size();
}

void MainThreadQueue::Clear() {
  std::deque<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(_mutex);
  dropped.swap(_work);
  _waker = nullptr;
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"MainThreadQueue", engine::ResetStage::Engine,
                                                           [] { engine::MainThreadQueue::Shared().Clear(); }};
}  // namespace
