#pragma once
// Work handed to the main thread from any other (a network answer, a notification sent): posted
// from the worker, run on the main thread at the start of the next scene frame, in the order it
// was posted. Posting wakes a loop that sleeps for frames on demand (the runner installs the
// waker), so an answer is handled at once, not at the next input.
//
// This is the only place where threads meet the scene: everything posted runs on the main
// thread, so the code it calls needs no locks.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
 public:
  static MainThreadQueue& Shared();

  // Any thread.
  void Post(std::function<void()> work);
  bool Pending() const;
  // Called after every Post, on the posting thread; empty: nothing to wake.
  void SetWaker(std::function<void()> waker);

  // Main thread: runs what was posted before the call, in order (work posted meanwhile waits for
  // the next call). Returns how many ran.
  size_t Drain();
  // Drops waiting work and the waker (end of the program, or of a test).
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::deque<std::function<void()>> _work;
  std::function<void()> _waker;
};

}  // namespace engine
