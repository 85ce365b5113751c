#pragma once
// Copies a WAL database's log back into the main file on a worker thread, so the game's thread
// never waits on that copy and its fsyncs (a 10-20 ms stall every few hundred saves otherwise).
//
// The worker owns its own connection to the file; SQLite lets one connection checkpoint while
// another keeps committing to the log. Checkpoints are PASSIVE: they never block a writer, and a
// log that could not be copied in full is simply copied further next time. Durability does not
// depend on them: every commit is already in the log, which SQLite replays after a crash.
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

class WalCheckpointer {
 public:
  // Opens the worker's connection; nullptr (with the reason logged) when the file cannot be opened,
  // in which case the caller keeps SQLite's own checkpoints on its connection.
  static std::unique_ptr<WalCheckpointer> Start(const std::filesystem::path& file);
  ~WalCheckpointer();  // finishes a requested checkpoint, then stops the worker
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Asks for a checkpoint soon; cheap, and requests made while one runs fold into the next.
  void Request();
  // Drops a pending request and waits for a running checkpoint to end, so the caller can run a
  // full one of its own (the worker starts nothing until the next Request).
  void WaitIdle();
  // Checkpoints done so far (for tests).
  int Completed() const;

 private:
  explicit WalCheckpointer(sqlite3* db);
  void Run();

  sqlite3* _db;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  bool _requested = false;
  bool _running = false;
  bool _stopping = false;
  int _completed = 0;
  std::thread _worker;
};

}  // namespace engine
