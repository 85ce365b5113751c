#pragma once
// The engine's stored settings: integer, float and string entries by key, kept in one SQLite file
// "<data dir>/save.sqlite3". Every write is its own committed transaction through a prepared
// statement (keys and values are bound, never spliced into SQL), so a crash or SIGKILL keeps
// every acknowledged write and never tears one.
//
// Durability: the journal is WAL. By default commits are synchronous=NORMAL, which survives a
// crash or kill of the program; after a power loss or OS crash the last commits may roll back
// (atomically, never torn). Options::syncEveryCommit selects synchronous=FULL for power-loss
// durability at the cost of one fsync per write.
//
// Opening never fails the caller: a file that is not a database or fails its integrity check is
// moved aside (renamed "save.sqlite3.corrupt-YYYYMMDD-HHMMSS", kept for support) and a fresh store
// is started. A save that can be read but not written (a full disk, a read-only file) is opened
// read-only, so the player's game is shown rather than a fresh one; a directory where no save can
// be made leaves the store unavailable.
//
// A write that does not reach the file (any of the above, or a disk that fills during play) is
// held in memory and read back from there, so the session plays on; the first such failure is
// logged once with its cause and Problem() names it until writes land again, when the held values
// are written out. Report() tells how the open went.
//
// Main thread only, like everything that uses it. The one exception is internal: copying the
// write-ahead log back into the file runs on a worker with its own connection (WalCheckpointer).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/StoredEntry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

class StoredSettings {
 public:
  static constexpr const char* FILE_NAME = "save.sqlite3";
  static constexpr int CHECKPOINT_PAGES = 1000;
  static constexpr int SCHEMA_VERSION = 1;

  struct Options {
    bool readOnly = false;         // for inspection: never creates, migrates or moves anything
    bool syncEveryCommit = false;  // synchronous=FULL instead of NORMAL
  };

  enum class OpenStatus {
    Ok,           // the existing store (or a new empty one) is in use
    Recovered,    // a damaged file was moved aside and a fresh store started
    ReadOnly,     // the existing save is read, but cannot be written: writes are held in memory
    Unavailable,  // no file could be opened: everything lives in memory
  };
  struct OpenReport {
    OpenStatus status = OpenStatus::Ok;
    std::vector<std::filesystem::path> movedAside;  // where the damaged files now are
    std::string error;                              // why, when status is not Ok
  };

  static std::unique_ptr<StoredSettings> Open(const std::filesystem::path& dir, Options options);
  static std::unique_ptr<StoredSettings> Open(const std::filesystem::path& dir) { return Open(dir, Options{}); }
  // A private database in memory: same code and formats, gone with the object.
  static std::unique_ptr<StoredSettings> OpenInMemory();

  // The process-wide store the desktop save bridge sits on. OpenShared replaces any earlier one;
  // Shared() without OpenShared gives an in-memory store (and logs that nothing will persist).
  static std::shared_ptr<StoredSettings> OpenShared(const std::filesystem::path& dir, Options options);
  static std::shared_ptr<StoredSettings> OpenShared(const std::filesystem::path& dir) {
    return OpenShared(dir, Options{});
  }
  static std::shared_ptr<StoredSettings> Shared();
  static void CloseShared();

  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;
  ~StoredSettings();

  // Writes return false when the value did not reach the file (disk full, read-only, closed); the
  // value is then held in memory and reads return it.
  bool SetInt(std::string_view key, int64_t value);
  bool SetFloat(std::string_view key, double value);
  bool SetString(std::string_view key, std::string_view value);
  // Writes all entries in one transaction: all or none. With replaceAll the store is emptied first.
  bool WriteAll(const std::vector<StoredEntry>& entries, bool replaceAll);

  // Groups the writes until the matching CommitTransaction into one transaction, so a kill sees all of them
  // or none. Nests: only the outermost Commit commits. A failed commit rolls back (logged) and
  // returns false; writes inside still answer whether their statement ran.
  bool BeginTransaction();
  bool CommitTransaction();

  bool HasKey(std::string_view key);
  // Empty when the key is missing or holds another kind.
  std::optional<int64_t> GetInt(std::string_view key);
  std::optional<double> GetFloat(std::string_view key);
  std::optional<std::string> GetString(std::string_view key);
  std::optional<StoredEntry> Get(std::string_view key);
  std::vector<StoredEntry> All();  // by key

  // Runs SQLite's integrity check; "ok" or the problems found.
  std::string CheckIntegrity();
  bool IsAvailable() const { return _db != nullptr; }
  // Why values are not being kept on disk, or empty while they are.
  const std::string& Problem() const { return _problem; }
  const OpenReport& Report() const { return _report; }
  const std::filesystem::path& File() const { return _file; }
  const std::string& LastError() const { return _lastError; }

  // Checkpoints the worker has run (0 for in-memory and read-only stores).
  int BackgroundCheckpoints() const;
  // Caps the database size so tests can produce a full disk.
  void LimitPagesForTesting(int pages);

 private:
  StoredSettings() = default;
  enum class Attempt { Ok, Corrupt, Failed, Newer };
  Attempt TryOpen(const std::string& uri, const Options& options, std::string& why);
  void CloseDb();
  bool Write(std::string_view key, StoredKind kind, int64_t i, double f, std::string_view s);
  int StepPut(std::string_view key, StoredKind kind, int64_t i, double f, std::string_view s);
  bool WriteFailed(std::string_view key, StoredEntry entry, const std::string& why);
  bool Commit(const std::vector<StoredEntry>& entries, bool replaceAll, bool quiet);
  void FlushHeld();
  const StoredEntry* Held(std::string_view key) const;
  sqlite3_stmt* Find(std::string_view key);
  StoredEntry EntryFrom(sqlite3_stmt* row, int keyColumn);

  static int OnWalCommit(void* self, sqlite3* db, const char* name, int logPages);
  void KeepLogBounded();

  sqlite3* _db = nullptr;
  std::unique_ptr<WalCheckpointer> _checkpointer;
  int _logPages = 0;  // frames in the write-ahead log after the last commit
  sqlite3_stmt* _put = nullptr;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _has = nullptr;
  std::filesystem::path _file;
  OpenReport _report;
  std::string _lastError;
  int _transactionDepth = 0;
  bool _transactionOpen = false;  // BEGIN succeeded for the outermost level
  std::vector<StoredEntry> _transactionWrites;  // written since BEGIN, held again if COMMIT fails
  // Values that did not reach the file, by key; reads look here first.
  std::map<std::string, StoredEntry, std::less<>> _held;
  std::string _problem;
};

}  // namespace engine
