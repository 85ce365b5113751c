#include "engine/storage/StoredSettings.h"

#include "engine/storage/SafeFile.h"
#include "engine/storage/WalCheckpointer.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr const char* TAG = "StoredSettings";

// The CHECK keeps the readable `type` column and the value's storage class in step, so a hand edit
// with the sqlite3 command cannot store text where the game expects a number.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL,"
    " value NOT NULL,"
    " CHECK ((type = 'int' AND typeof(value) = 'integer') OR (type = 'float' AND typeof(value) = 'real')"
    " OR (type = 'string' AND typeof(value) = 'text'))"
    ") WITHOUT ROWID;";

bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a statement on every path out of a read, so the next use starts clean and no read
// transaction stays open (which would stall WAL checkpoints).
struct StatementReset {
  sqlite3_stmt* stmt;
  ~StatementReset() {
    if (stmt) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A path as an SQLite URI with the given query, so open flags such as immutable can be passed.
std::string UriFor(const std::filesystem::path& file, const char* query) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      uri += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

std::shared_ptr<StoredSettings>& SharedSlot() {
  static std::shared_ptr<StoredSettings> slot;
  return slot;
}

}  // namespace

std::unique_ptr<StoredSettings> StoredSettings::Open(const std::filesystem::path& dir, Options options) {
  std::unique_ptr<StoredSettings> s(new StoredSettings());
  s->_file = dir / FILE_NAME;
  std::error_code ec;
  if (options.readOnly) {
    if (!std::filesystem::exists(s->_file, ec)) {
      s->_report = {OpenStatus::Unavailable, {}, "there is no save file at " + s->_file.string()};
      return s;
    }
  } else {
    std::string why;
    if (!SafeFile::MakePrivateDirectories(dir.string(), why)) {
      s->_report = {OpenStatus::Unavailable, {}, why};
      s->_problem = "no save can be made (" + why + ")";
      Log::Error(TAG, s->_report.error + "; nothing will be saved");
      return s;
    }
  }

  // Only a regular file is a save (a link to one is fine): a link to a device or to nowhere would
  // have SQLite create files beside its target, outside the data directory.
  const auto kind = std::filesystem::status(s->_file, ec).type();
  const bool dangling = std::filesystem::is_symlink(s->_file, ec) && kind == std::filesystem::file_type::not_found;
  if (dangling || (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular)) {
    const std::string why = dangling ? "it is a link to nothing" : "it is not a regular file";
    s->_report = {OpenStatus::Unavailable, {}, s->_file.string() + ": " + why};
    s->_problem = "no save can be made (" + why + ")";
    Log::Error(TAG, "cannot use " + s->_report.error + (options.readOnly ? "" : "; nothing will be kept"));
    return s;
  }

  // SQLite would make a new save readable by anyone (its journal files copy the save's mode):
  // it finds an empty private file instead, which it takes as a new database.
  if (!options.readOnly && kind == std::filesystem::file_type::not_found) {
    SafeFile fresh = SafeFile::OpenWrite(s->_file.string(), SafeFile::Mode::Keep);
  } else if (!options.readOnly && !std::filesystem::is_symlink(s->_file, ec)) {
    std::filesystem::permissions(s->_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
  }

  std::string why;
  Attempt attempt = s->TryOpen(s->_file.string(), options, why);
  if (attempt == Attempt::Ok) return s;

  if (attempt == Attempt::Corrupt && !options.readOnly) {
    // Keep the damaged file for support instead of deleting a player's progress; start fresh so the
    // game can run.
    const std::string stamp = Timestamp();
    std::filesystem::path base = s->_file;
    base += ".corrupt-" + stamp;
    for (int n = 2; std::filesystem::exists(base, ec); ++n) {
      base = s->_file;
      base += ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::path from = s->_file;
      from += suffix;
      if (!std::filesystem::exists(from, ec)) continue;
      std::filesystem::path to = base;
      to += suffix;
      std::filesystem::rename(from, to, ec);
      if (ec) {
        s->_report = {OpenStatus::Unavailable, s->_report.movedAside,
                      why + "; moving it aside failed: " + ec.message()};
        s->_problem = "the damaged save cannot be moved aside (" + ec.message() + ")";
        Log::Error(TAG, "save file " + s->_file.string() + " is damaged (" + s->_report.error + "); nothing will be saved");
        return s;
      }
      s->_report.movedAside.push_back(to);
    }
    Log::Error(TAG, "save file " + s->_file.string() + " is damaged (" + why + "); kept it as " + base.string() +
                        " and started a fresh save");
    std::string again;
    if (s->TryOpen(s->_file.string(), options, again) == Attempt::Ok) {
      s->_report.status = OpenStatus::Recovered;
      s->_report.error = why;
      return s;
    }
    why = "a fresh save could not be started either: " + again;
  }

  // A save that cannot be opened for writing (a full disk, a read-only file) is still the player's
  // game: it is shown from a read-only connection rather than replaced by a fresh one. Without room
  // for SQLite's shared-memory file even that fails; then the file is read as it stands, which is
  // complete once no write-ahead log is left beside it.
  if (!options.readOnly && attempt == Attempt::Failed && std::filesystem::is_regular_file(s->_file, ec) &&
      std::filesystem::file_size(s->_file, ec) > 0) {
    std::filesystem::path wal = s->_file;
    wal += "-wal";
    std::string readWhy;
    const bool noLog = !std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0;
    if (s->TryOpen(s->_file.string(), {.readOnly = true}, readWhy) == Attempt::Ok ||
        (noLog && s->TryOpen(UriFor(s->_file, "immutable=1"), {.readOnly = true}, readWhy) == Attempt::Ok)) {
      s->_report.status = OpenStatus::ReadOnly;
      s->_report.error = why;
      s->_problem = "the save can only be read (" + why + ")";
      Log::Error(TAG, "cannot write " + s->_file.string() + " (" + why +
                          "); playing from the saved game, but progress from now on is not kept");
      return s;
    }
  }

  s->_report.status = OpenStatus::Unavailable;
  s->_report.error = why;
  s->_problem = "no save can be made (" + why + ")";
  Log::Error(TAG, "cannot open " + s->_file.string() + ": " + why +
                      (options.readOnly ? std::string() : std::string("; nothing will be kept")));
  return s;
}

std::unique_ptr<StoredSettings> StoredSettings::OpenInMemory() {
  std::unique_ptr<StoredSettings> s(new StoredSettings());
  s->_file = ":memory:";
  std::string why;
  if (s->TryOpen(":memory:", Options{}, why) != Attempt::Ok) {
    s->_report = {OpenStatus::Unavailable, {}, why};
    Log::Error(TAG, "cannot open an in-memory store: " + why);
  }
  return s;
}

std::shared_ptr<StoredSettings> StoredSettings::OpenShared(const std::filesystem::path& dir, Options options) {
  SharedSlot() = std::shared_ptr<StoredSettings>(Open(dir, options));
  return SharedSlot();
}

std::shared_ptr<StoredSettings> StoredSettings::Shared() {
  auto& slot = SharedSlot();
  if (!slot) {
    Log::Warning(TAG, "no data directory was opened; saved values last only until the program exits");
    slot = std::shared_ptr<StoredSettings>(OpenInMemory());
  }
  return slot;
}

void StoredSettings::CloseShared() { SharedSlot().reset(); }

StoredSettings::~StoredSettings() { CloseDb(); }

int StoredSettings::BackgroundCheckpoints() const { return _checkpointer ? _checkpointer->Completed() : 0; }

void StoredSettings::CloseDb() {
  _checkpointer.reset();  // its connection closes first, so ours, the last, checkpoints on close
  sqlite3_finalize(_put);
  sqlite3_finalize(_get);
  sqlite3_finalize(_has);
  _put = _get = _has = nullptr;
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

StoredSettings::Attempt StoredSettings::TryOpen(const std::string& path, const Options& options, std::string& why) {
  const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
  int rc = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
  auto fail = [&](int code, const std::string& what) {
    why = what + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(code));
    CloseDb();
    return IsCorruption(code) ? Attempt::Corrupt : Attempt::Failed;
  };
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(_db, 1);
  sqlite3_busy_timeout(_db, 2000);

  // Nothing is written until the file has proved to be a healthy tilestack save, so a file that is
  // moved aside is kept exactly as it was found. The first read of a non-database fails here.
  {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA integrity_check;", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    std::string problems;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      const std::string line = text ? text : "";
      if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc, "integrity check");
    if (!problems.empty()) {
      why = "integrity check failed: " + problems.substr(0, 300);
      CloseDb();
      return Attempt::Corrupt;
    }
  }

  int version = 0;
  {
    sqlite3_stmt* v = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA user_version;", -1, &v, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "schema version");
    if (sqlite3_step(v) == SQLITE_ROW) version = sqlite3_column_int(v, 0);
    sqlite3_finalize(v);
  }
  if (version > SCHEMA_VERSION) {
    why = "the save was written by a newer version (schema " + std::to_string(version) + ")";
    CloseDb();
    return Attempt::Newer;
  }
  if (version < SCHEMA_VERSION) {
    if (options.readOnly) {
      why = "not a tilestack save (no schema)";
      CloseDb();
      return Attempt::Failed;
    }
    sqlite3_stmt* tables = nullptr;
    rc = sqlite3_prepare_v2(_db, "SELECT count(*) FROM sqlite_master;", -1, &tables, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    const int objects = sqlite3_step(tables) == SQLITE_ROW ? sqlite3_column_int(tables, 0) : -1;
    sqlite3_finalize(tables);
    if (objects != 0) {
      why = "not a tilestack save (a database with other tables)";
      CloseDb();
      return Attempt::Corrupt;
    }
    const std::string create = std::string("BEGIN IMMEDIATE;") + SCHEMA + "PRAGMA user_version=" +
                               std::to_string(SCHEMA_VERSION) + ";COMMIT;";
    rc = sqlite3_exec(_db, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      // The cause, not the rollback's own complaint that no transaction is left to roll back.
      why = std::string("create schema: ") + sqlite3_errmsg(_db);
      sqlite3_exec(_db, "ROLLBACK;", nullptr, nullptr, nullptr);
      CloseDb();
      return IsCorruption(rc) ? Attempt::Corrupt : Attempt::Failed;
    }
  }

  // A file that claims our schema but lacks the table fails here; that is damage, not a busy disk.
  auto prepare = [&](const char* sql, sqlite3_stmt** out) {
    rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    return rc == SQLITE_OK;
  };
  if (!prepare("INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3);", &_put) ||
      !prepare("SELECT key, value FROM entries WHERE key = ?1;", &_get) ||
      !prepare("SELECT 1 FROM entries WHERE key = ?1;", &_has)) {
    const bool schemaError = (rc & 0xff) == SQLITE_ERROR;
    why = std::string("schema: ") + sqlite3_errmsg(_db);
    CloseDb();
    return schemaError || IsCorruption(rc) ? Attempt::Corrupt : Attempt::Failed;
  }

  if (!options.readOnly) {
    rc = sqlite3_exec(_db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    rc = sqlite3_exec(_db, options.syncEveryCommit ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous");
    if (path != ":memory:") {
      _checkpointer = WalCheckpointer::Start(path);
      // Our hook replaces SQLite's own checkpoint-on-commit; without a worker that one stays.
      if (_checkpointer) sqlite3_wal_hook(_db, &StoredSettings::OnWalCommit, this);
    }
  }
  return Attempt::Ok;
}

int StoredSettings::OnWalCommit(void* self, sqlite3*, const char*, int logPages) {
  // The log is copied back once it holds about 4 MB, as SQLite would do itself, but off this thread.
  auto* s = static_cast<StoredSettings*>(self);
  s->_logPages = logPages;
  if (logPages >= CHECKPOINT_PAGES) s->_checkpointer->Request();
  return SQLITE_OK;
}

void StoredSettings::KeepLogBounded() {
  // The log only starts over after a copy that reached its end; a long burst of writes outruns
  // the worker's passive copies. Past four times the mark, copy it here in full (after a running
  // copy ends) so the next commit starts the log afresh: a stall only a burst of thousands of
  // saves causes, for a file that stays bounded. Called after the write's statement is reset: a
  // full copy waits for readers, and an active statement counts as one.
  if (_logPages < 4 * CHECKPOINT_PAGES || !_db || !_checkpointer) return;
  _logPages = 0;
  _checkpointer->WaitIdle();
  sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
}

bool StoredSettings::WriteFailed(std::string_view key, StoredEntry entry, const std::string& why) {
  _lastError = why;
  _held.insert_or_assign(std::string(key), std::move(entry));
  // One line for the whole episode: a full disk fails every save of every key until it has room.
  if (_problem.empty()) {
    _problem = why;
    Log::Error(TAG, "could not save \"" + std::string(key) + "\": " + why +
                        "; progress is kept in memory only until saving works again");
  }
  return false;
}

void StoredSettings::FlushHeld() {
  std::vector<StoredEntry> entries;
  entries.reserve(_held.size());
  for (const auto& [key, entry] : _held) entries.push_back(entry);
  if (!entries.empty() && !Commit(entries, false, true)) return;
  _held.clear();
  if (!_problem.empty()) {
    _problem.clear();
    Log::Info(TAG, "saving works again; everything kept in memory meanwhile is written");
  }
}

const StoredEntry* StoredSettings::Held(std::string_view key) const {
  if (_held.empty()) return nullptr;
  const auto it = _held.find(key);
  return it == _held.end() ? nullptr : &it->second;
}

int StoredSettings::StepPut(std::string_view key, StoredKind kind, int64_t i, double f, std::string_view s) {
  StatementReset reset{_put};  // reset on return: no statement stays active past the write
  int rc = BindText(_put, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(_put, 2, StoredEntry::KindName(kind), -1, SQLITE_STATIC);
  if (rc == SQLITE_OK) {
    switch (kind) {
      case StoredKind::Int: rc = sqlite3_bind_int64(_put, 3, i); break;
      case StoredKind::Float: rc = sqlite3_bind_double(_put, 3, f); break;
      case StoredKind::String: rc = BindText(_put, 3, s); break;
    }
  }
  return rc == SQLITE_OK ? sqlite3_step(_put) : rc;
}

bool StoredSettings::Write(std::string_view key, StoredKind kind, int64_t i, double f, std::string_view s) {
  if (kind == StoredKind::Float && std::isnan(f)) {
    _lastError = "NaN is not a storable number";
    Log::Error(TAG, "not saving \"" + std::string(key) + "\": " + _lastError);
    return false;
  }
  StoredEntry entry{std::string(key), kind, i, f, std::string(s)};
  if (!_db || _report.status == OpenStatus::ReadOnly) return WriteFailed(key, std::move(entry), _problem);
  if (StepPut(key, kind, i, f, s) != SQLITE_DONE) return WriteFailed(key, std::move(entry), sqlite3_errmsg(_db));
  if (!_held.empty()) _held.erase(std::string(key));
  if (_transactionOpen) {
    // Kept until the commit: a commit that fails must not lose what the writes said they took.
    _transactionWrites.push_back(std::move(entry));
    return true;
  }
  if (!_problem.empty()) FlushHeld();
  KeepLogBounded();
  return true;
}

bool StoredSettings::BeginTransaction() {
  if (_transactionDepth++ > 0) return _transactionOpen;
  _transactionOpen = _db && _report.status != OpenStatus::ReadOnly &&
                     sqlite3_exec(_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
  _transactionWrites.clear();
  return _transactionOpen;
}

bool StoredSettings::CommitTransaction() {
  if (_transactionDepth == 0) return false;
  if (--_transactionDepth > 0) return _transactionOpen;
  if (!_transactionOpen) return false;
  _transactionOpen = false;
  std::vector<StoredEntry> written;
  written.swap(_transactionWrites);
  if (sqlite3_exec(_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string why = sqlite3_errmsg(_db);
    sqlite3_exec(_db, "ROLLBACK;", nullptr, nullptr, nullptr);
    // Nothing of the moment reached the file: all of it is held, like any write that failed.
    for (StoredEntry& e : written) {
      const std::string key = e.key;
      WriteFailed(key, std::move(e), why);
    }
    return false;
  }
  if (!_problem.empty()) FlushHeld();
  KeepLogBounded();
  return true;
}

bool StoredSettings::SetInt(std::string_view key, int64_t value) { return Write(key, StoredKind::Int, value, 0, {}); }
bool StoredSettings::SetFloat(std::string_view key, double value) { return Write(key, StoredKind::Float, 0, value, {}); }
bool StoredSettings::SetString(std::string_view key, std::string_view value) {
  return Write(key, StoredKind::String, 0, 0, value);
}

bool StoredSettings::WriteAll(const std::vector<StoredEntry>& entries, bool replaceAll) {
  if (!_db || _report.status == OpenStatus::ReadOnly) {
    _lastError = _problem;
    return false;
  }
  return Commit(entries, replaceAll, false);
}

bool StoredSettings::Commit(const std::vector<StoredEntry>& entries, bool replaceAll, bool quiet) {
  auto abort = [&](const std::string& why) {
    _lastError = why;
    sqlite3_exec(_db, "ROLLBACK;", nullptr, nullptr, nullptr);
    if (!quiet) Log::Error(TAG, "writing " + std::to_string(entries.size()) + " entries failed, none written: " + why);
    return false;
  };
  if (_transactionOpen) {  // no ROLLBACK here: that would end the open transaction
    _lastError = "a batch cannot be written inside an open transaction";
    Log::Error(TAG, _lastError);
    return false;
  }
  if (sqlite3_exec(_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return abort(sqlite3_errmsg(_db));
  if (replaceAll && sqlite3_exec(_db, "DELETE FROM entries;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return abort(sqlite3_errmsg(_db));
  }
  for (const StoredEntry& e : entries) {
    if (e.kind == StoredKind::Float && std::isnan(e.floatValue)) return abort("\"" + e.key + "\": NaN is not storable");
    if (StepPut(e.key, e.kind, e.intValue, e.floatValue, e.stringValue) != SQLITE_DONE) {
      return abort("\"" + e.key + "\": " + sqlite3_errmsg(_db));
    }
  }
  if (sqlite3_exec(_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return abort(sqlite3_errmsg(_db));
  KeepLogBounded();
  return true;
}

sqlite3_stmt* StoredSettings::Find(std::string_view key) {
  if (!_db) return nullptr;
  if (BindText(_get, 1, key) != SQLITE_OK || sqlite3_step(_get) != SQLITE_ROW) {
    sqlite3_reset(_get);
    sqlite3_clear_bindings(_get);
    return nullptr;
  }
  return _get;
}

bool StoredSettings::HasKey(std::string_view key) {
  if (Held(key)) return true;
  if (!_db) return false;
  StatementReset reset{_has};
  return BindText(_has, 1, key) == SQLITE_OK && sqlite3_step(_has) == SQLITE_ROW;
}

std::optional<int64_t> StoredSettings::GetInt(std::string_view key) {
  if (const StoredEntry* h = Held(key)) return h->kind == StoredKind::Int ? std::optional(h->intValue) : std::nullopt;
  sqlite3_stmt* row = Find(key);
  if (!row) return std::nullopt;
  StatementReset reset{row};
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(row, 1);
}

std::optional<double> StoredSettings::GetFloat(std::string_view key) {
  if (const StoredEntry* h = Held(key)) return h->kind == StoredKind::Float ? std::optional(h->floatValue) : std::nullopt;
  sqlite3_stmt* row = Find(key);
  if (!row) return std::nullopt;
  StatementReset reset{row};
  if (sqlite3_column_type(row, 1) != SQLITE_FLOAT) return std::nullopt;
  return sqlite3_column_double(row, 1);
}

std::optional<std::string> StoredSettings::GetString(std::string_view key) {
  if (const StoredEntry* h = Held(key)) return h->kind == StoredKind::String ? std::optional(h->stringValue) : std::nullopt;
  sqlite3_stmt* row = Find(key);
  if (!row) return std::nullopt;
  StatementReset reset{row};
  if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 1)));
}

StoredEntry StoredSettings::EntryFrom(sqlite3_stmt* row, int keyColumn) {
  const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, keyColumn));
  std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(row, keyColumn)));
  const int col = keyColumn + 1;
  switch (sqlite3_column_type(row, col)) {
    case SQLITE_INTEGER: return StoredEntry::Int(std::move(key), sqlite3_column_int64(row, col));
    case SQLITE_FLOAT: return StoredEntry::Float(std::move(key), sqlite3_column_double(row, col));
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, col));
      return StoredEntry::String(std::move(key),
                                 std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, col))));
    }
  }
}

std::optional<StoredEntry> StoredSettings::Get(std::string_view key) {
  if (const StoredEntry* h = Held(key)) return *h;
  sqlite3_stmt* row = Find(key);
  if (!row) return std::nullopt;
  StatementReset reset{row};
  return EntryFrom(row, 0);
}

std::vector<StoredEntry> StoredSettings::All() {
  std::map<std::string, StoredEntry, std::less<>> all = _held;
  sqlite3_stmt* stmt = nullptr;
  if (_db && sqlite3_prepare_v2(_db, "SELECT key, value FROM entries ORDER BY key;", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      StoredEntry e = EntryFrom(stmt, 0);
      all.try_emplace(e.key, std::move(e));  // a held value is the newer one
    }
    sqlite3_finalize(stmt);
  } else if (_db) {
    _lastError = sqlite3_errmsg(_db);
  }
  std::vector<StoredEntry> out;
  out.reserve(all.size());
  for (auto& [key, entry] : all) out.push_back(std::move(entry));
  return out;
}

std::string StoredSettings::CheckIntegrity() {
  if (!_db) return "not open";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(_db, "PRAGMA integrity_check;", -1, &stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(_db);
  std::string result;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    result += (result.empty() ? "" : "; ") + std::string(text ? text : "");
  }
  if (rc != SQLITE_DONE) result += (result.empty() ? "" : "; ") + std::string(sqlite3_errmsg(_db));
  sqlite3_finalize(stmt);
  return result;
}

void StoredSettings::LimitPagesForTesting(int pages) {
  if (!_db) return;
  const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages) + ";";
  sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace engine
