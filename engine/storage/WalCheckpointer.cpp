/*
 * Runs SQLite checkpoints on one worker thread, steered by flags that a single mutex guards. Start
 * opens and tests a connection, then hands it to the object, which closes it once the worker has
 * been joined. Request raises a flag and wakes the loop in Run, which lowers it, checkpoints with
 * the mutex released, then signals whoever waits in WaitIdle.
 */
#include "engine/storage/WalCheckpointer.h"

#include <sqlite3.h>

#include <string>

#include "engine/Log.h"

namespace engine {

std::unique_ptr<WalCheckpointer> WalCheckpointer::Start(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // Captures db by reference because the open below fills it in; SQLite can hand back a handle
  // even when opening fails, and that handle still has to be closed.
  auto unavailable = [&db](const std::string& why) {
    Log::Warning("Storage", "background checkpoints unavailable (" + why + "); saving checkpoints in line instead");
    sqlite3_close_v2(db);
    return nullptr;
  };
  const int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return unavailable(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(db, 2000);
  // A connection learns the file is in WAL mode only when it first reads it; until then a
  // checkpoint is a silent no-op.
  std::string mode;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode;", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    mode = text ? text : "";
  }
  sqlite3_finalize(stmt);
  if (mode != "wal") return unavailable("journal mode \"" + mode + "\"");
  return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db));
}

// The header declares _worker last, so the mutex and flags exist before Run can touch them.
WalCheckpointer::WalCheckpointer(sqlite3* db) : _db(db), _worker([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  _worker.join();
  sqlite3_close_v2(_db);
}

void WalCheckpointer::Request() {
  {
    std::lock_guard lock(_mutex);
    if (_requested) return;
    _requested = true;
  }
  _wake.notify_one();
}

void WalCheckpointer::WaitIdle() {
  std::unique_lock lock(_mutex);
  // A worker already notified but not yet awake finds the flag down and sleeps again.
  _requested = false;
  _idle.wait(lock, [this] { return !_running; });
}

int WalCheckpointer::Completed() const {
  std::lock_guard lock(_mutex);
  return _completed;
}

void WalCheckpointer::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _requested || _stopping; });
    // Testing _requested rather than _stopping lets a request still pending at shutdown run before
    // the loop ends.
    if (!_requested) return;
    _requested = false;
    _running = true;
    lock.unlock();
    const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
      Log::Warning("Storage", std::string("background checkpoint failed: ") + sqlite3_errmsg(_db));
    }
    lock.lock();
    _running = false;
    ++_completed;
    _idle.notify_all();
  }
}

}  // namespace engine
