#pragma once
// Every file the game keeps in its places goes through here, so nothing put there by someone else
// can hang it, or have it write somewhere else:
//   - opens never block: a named pipe or a device at a file's path is refused at once, and so is
//     anything that is not a regular file (a directory, a socket);
//   - a file the game writes is never reached through a symbolic link (the link is refused), and
//     a temporary file is made fresh, never reused;
//   - what it creates is private: files 0600, directories 0700 whatever the umask (a directory
//     that already exists keeps its mode).
// Callers get one sentence saying why a file was given up on, to put in their one log line. The
// layer takes paths and knows nothing of which directory a file belongs in.
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class SafeFile {
 public:
  enum class Mode { Append, Truncate, Keep };  // what writing does to a file that is already there
  enum class Links { Follow, Refuse };         // for reading only: writes never follow one

  static constexpr size_t DEFAULT_MAX_READ = 64u * 1024 * 1024;

  SafeFile() = default;
  ~SafeFile();
  SafeFile(SafeFile&& other) noexcept;
  SafeFile& operator=(SafeFile&& other) noexcept;
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // A regular file to read, opened without blocking.
  static SafeFile OpenRead(const std::string& path, Links links = Links::Follow);
  // A regular file to write (created 0600 when missing; an existing one is made owner-only too).
  static SafeFile OpenWrite(const std::string& path, Mode mode, bool readToo = false);

  // The whole file, refused past maxBytes. False with why set when it cannot be read (errno is
  // ENOENT when there is simply no file).
  static bool ReadAll(const std::string& path, std::string& out, std::string& why,
                      size_t maxBytes = DEFAULT_MAX_READ, Links links = Links::Follow);
  // At most maxBytes from the start of the file, however long it is.
  static bool ReadPrefix(const std::string& path, size_t maxBytes, std::string& out, std::string& why);
  // Writes a fresh temporary file beside path and renames it over path, so a reader sees the old
  // content or the new, never part of it.
  static bool WriteAtomically(const std::string& path, std::string_view data, std::string& why);
  // Creates dir and any missing parents 0700. True when dir is a directory afterwards.
  static bool MakePrivateDirectories(const std::string& dir, std::string& why);
  // For a fatal-signal handler: no allocation, no locks. A file descriptor or -1.
  static int OpenForCrashReport(const char* path);

  bool Ok() const { return _fd >= 0; }
  int Fd() const { return _fd; }
  const std::string& Error() const { return _error; }
  bool Missing() const { return _fd < 0 && _errno == ENOENT; }
  int Release();
  void Close();

  // Writes all of data; false (errno kept) when the disk refuses part of it.
  static bool WriteAll(int fd, std::string_view data);

 private:
  explicit SafeFile(int fd) : _fd(fd) {}
  static SafeFile Failed(std::string why, int err);
  static SafeFile OpenRegular(const std::string& path, int flags);

  int _fd = -1;
  int _errno = 0;
  std::string _error;
};

}  // namespace engine
