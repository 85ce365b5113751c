#include "engine/storage/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/storage/SafeFile.h"
#include "engine/storage/StoredSettings.h"

namespace engine {
namespace {

int ReadPid(int fd) {
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  int pid = 0;
  for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) pid = pid * 10 + (buf[i] - '0');
  return pid;
}

}  // namespace

DataDirLock DataDirLock::Acquire(const std::filesystem::path& dir) {
  DataDirLock lock;
  std::error_code ec;
  std::string why;
  if (!SafeFile::MakePrivateDirectories(dir.string(), why)) {
    lock._message = why;
    return lock;
  }
  const std::filesystem::path file = dir / FILE_NAME;
  SafeFile opened = SafeFile::OpenWrite(file.string(), SafeFile::Mode::Keep, true);
  if (!opened.Ok()) {
    lock._message = "cannot use the lock file: " + opened.Error();
    return lock;
  }
  const int fd = opened.Release();
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      lock._ownerPid = ReadPid(fd);
      lock._message = "another copy of tilestack" +
                      (lock._ownerPid > 0 ? " (pid " + std::to_string(lock._ownerPid) + ")" : std::string()) +
                      " is already using the data directory " + dir.string() + "; close it first";
    } else {
      lock._message = "cannot lock " + file.string() + ": " + std::strerror(err);
    }
    close(fd);
    return lock;
  }
  // The save, wherever a link takes it. Only a regular file is locked: anything else the store
  // refuses to open, and a missing one is made by this copy under the directory lock just taken.
  const std::filesystem::path save = dir / StoredSettings::FILE_NAME;
  if (std::filesystem::is_regular_file(save, ec)) {
    const int saveFd = open(save.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (saveFd >= 0 && flock(saveFd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(saveFd);
      close(fd);
      const std::filesystem::path target = std::filesystem::weakly_canonical(save, ec);
      lock._message = err == EWOULDBLOCK ? "another copy of tilestack is already using the save " + target.string() +
                                               " (through another data directory); close it first"
                                         : "cannot lock " + target.string() + ": " + std::strerror(err);
      return lock;
    }
    lock._saveFd = saveFd;
  }
  // The pid is only a courtesy for the message above; a failure to write it does not weaken the lock.
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
  }
  lock._fd = fd;
  return lock;
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : _fd(other._fd), _saveFd(other._saveFd), _ownerPid(other._ownerPid), _message(std::move(other._message)) {
  other._fd = -1;
  other._saveFd = -1;
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    Release();
    _fd = other._fd;
    _saveFd = other._saveFd;
    _ownerPid = other._ownerPid;
    _message = std::move(other._message);
    other._fd = -1;
    other._saveFd = -1;
  }
  return *this;
}

DataDirLock::~DataDirLock() { Release(); }

void DataDirLock::Release() {
  if (_fd < 0) return;
  // The file stays: deleting it would let a third copy lock a fresh inode while a second still
  // waits on the old one.
  if (_saveFd >= 0) {
    flock(_saveFd, LOCK_UN);
    close(_saveFd);
    _saveFd = -1;
  }
  flock(_fd, LOCK_UN);
  close(_fd);
  _fd = -1;
}

}  // namespace engine
