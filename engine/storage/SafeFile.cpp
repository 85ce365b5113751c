#include "engine/storage/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace engine {
namespace {

constexpr mode_t FILE_MODE = 0600;
constexpr mode_t DIR_MODE = 0700;

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

std::string OpenFailure(const std::string& path, int err) {
  switch (err) {
    case ELOOP: return path + " is a symbolic link, which is not followed";
    case EISDIR: return path + " is a directory";
    case ENXIO: return path + " is a named pipe or a device";
    default: return "cannot open " + path + ": " + std::strerror(err);
  }
}

// The descriptor, if it is a regular file; otherwise closes it and says why.
bool CheckRegular(int fd, const std::string& path, std::string& why) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    why = "cannot examine " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = path + " is " + KindOf(st.st_mode) + ", not a regular file";
    return false;
  }
  return true;
}

// Regular files never block, so the flag only mattered for the open itself.
void ClearNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

SafeFile::~SafeFile() { Close(); }

SafeFile::SafeFile(SafeFile&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _errno(other._errno), _error(std::move(other._error)) {}

SafeFile& SafeFile::operator=(SafeFile&& other) noexcept {
  if (this != &other) {
    Close();
    _fd = std::exchange(other._fd, -1);
    _errno = other._errno;
    _error = std::move(other._error);
  }
  return *this;
}

SafeFile SafeFile::Failed(std::string why, int err) {
  SafeFile f;
  f._error = std::move(why);
  f._errno = err;
  return f;
}

void SafeFile::Close() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
}

int SafeFile::Release() { return std::exchange(_fd, -1); }

// Opens without waiting (a pipe or a device answers at once) and keeps the file only when it is a
// regular one; later reads and writes block as usual.
SafeFile SafeFile::OpenRegular(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags, FILE_MODE);
  if (fd < 0) {
    const int err = errno;
    return Failed(OpenFailure(path, err), err);
  }
  SafeFile f(fd);
  std::string why;
  if (!CheckRegular(fd, path, why)) return Failed(why, EINVAL);
  ClearNonBlocking(fd);
  return f;
}

SafeFile SafeFile::OpenRead(const std::string& path, Links links) {
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (links == Links::Refuse) flags |= O_NOFOLLOW;
  return OpenRegular(path, flags);
}

SafeFile SafeFile::OpenWrite(const std::string& path, Mode mode, bool readToo) {
  int flags = (readToo ? O_RDWR : O_WRONLY) | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (mode == Mode::Append) flags |= O_APPEND;
  // Truncating waits until the file has proved to be a regular one: O_TRUNC on a device is not harmless.
  SafeFile f = OpenRegular(path, flags);
  if (!f.Ok()) return f;
  const int fd = f.Fd();
  struct stat st {};
  // Exactly owner-only: a file an older version left readable by others becomes private as it is
  // next written, and a umask that took the owner's own bits does not lock the game out.
  if (fstat(fd, &st) == 0 && (st.st_mode & 07777) != FILE_MODE) fchmod(fd, FILE_MODE);
  if (mode == Mode::Truncate && ftruncate(fd, 0) != 0) {
    const int err = errno;
    return Failed("cannot empty " + path + ": " + std::strerror(err), err);
  }
  return f;
}

bool SafeFile::WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SafeFile::ReadAll(const std::string& path, std::string& out, std::string& why, size_t maxBytes, Links links) {
  out.clear();
  SafeFile f = OpenRead(path, links);
  if (!f.Ok()) {
    why = f.Error();
    errno = f._errno;
    return false;
  }
  struct stat st {};
  if (fstat(f._fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
    why = path + ": " + std::to_string(st.st_size) + " bytes is over the limit of " + std::to_string(maxBytes);
    return false;
  }
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(f._fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot read " + path + ": " + std::strerror(errno);
      out.clear();
      return false;
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      why = path + " is over the limit of " + std::to_string(maxBytes) + " bytes";
      out.clear();
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

bool SafeFile::ReadPrefix(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
  out.clear();
  SafeFile f = OpenRead(path);
  if (!f.Ok()) {
    why = f.Error();
    errno = f._errno;
    return false;
  }
  out.resize(maxBytes);
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(f._fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot read " + path + ": " + std::strerror(errno);
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return true;
}

bool SafeFile::WriteAtomically(const std::string& path, std::string_view data, std::string& why) {
  const std::string temp = path + ".tmp";
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    // O_EXCL: whatever was left at the temporary name (a link included) is removed, never written through.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, FILE_MODE);
    if (fd < 0 && errno == EEXIST && attempt == 0) ::unlink(temp.c_str());
  }
  if (fd < 0) {
    why = OpenFailure(temp, errno);
    return false;
  }
  ::fchmod(fd, FILE_MODE);  // the umask may have taken the owner's bits too
  const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
  const int writeErr = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    why = "cannot write " + temp + ": " + std::strerror(writeErr);
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    why = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool SafeFile::MakePrivateDirectories(const std::string& dir, std::string& why) {
  if (dir.empty()) {
    why = "no directory given";
    return false;
  }
  std::filesystem::path sofar;
  for (const auto& part : std::filesystem::path(dir)) {
    sofar /= part;
    if (part.empty() || part == "/" ) continue;
    struct stat st {};
    if (::stat(sofar.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;  // an existing directory keeps its mode, whoever made it
      why = sofar.string() + " is " + KindOf(st.st_mode) + ", not a directory";
      return false;
    }
    if (::mkdir(sofar.c_str(), DIR_MODE) != 0) {
      if (errno == EEXIST && ::stat(sofar.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      why = "cannot create the directory " + sofar.string() + ": " + std::strerror(errno);
      return false;
    }
    // The umask may have taken bits from 0700 too; the directory is the owner's alone, exactly.
    ::chmod(sofar.c_str(), DIR_MODE);
  }
  return true;
}

int SafeFile::OpenForCrashReport(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, FILE_MODE);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if ((st.st_mode & 07777) != FILE_MODE) fchmod(fd, FILE_MODE);
  if (ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace engine
