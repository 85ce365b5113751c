#pragma once
// Exclusive ownership of a data directory by one running program. Two copies writing the same save
// would race each other's cached values, so the second one must find out and stop.
//
// The lock is an flock() on "<dir>/save.lock" holding the owner's pid as text. The kernel drops it
// when the owner exits in any way (also SIGKILL), so a crash never leaves a stale lock behind. Each
// Acquire opens its own file description, so a second Acquire in the same process is refused too.
//
// The save file itself is locked too (an flock() on it, which SQLite's own fcntl() locks never
// see): two data directories whose save links to one file are one save, and only one copy may use
// it. The descriptor stays open until Release, which must come after the store has closed the file,
// since closing any descriptor of a file drops the process's fcntl() locks on it.
#include <filesystem>
#include <string>

namespace engine {

class DataDirLock {
 public:
  static constexpr const char* FILE_NAME = "save.lock";

  // Never throws. Check Held(); when it is false, Message() says why in one line fit for the user.
  static DataDirLock Acquire(const std::filesystem::path& dir);

  DataDirLock() = default;
  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

  bool Held() const { return _fd >= 0; }
  // Pid of the program holding the directory when Acquire was refused because of it, else 0.
  int OwnerPid() const { return _ownerPid; }
  const std::string& Message() const { return _message; }
  void Release();

 private:
  int _fd = -1;
  int _saveFd = -1;
  int _ownerPid = 0;
  std::string _message;
};

}  // namespace engine
