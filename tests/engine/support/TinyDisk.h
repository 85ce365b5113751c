#pragma once
// A small file system of its own (tmpfs) that a test can fill to the last byte: a real full disk,
// as SQLite meets it when it needs room for its shared-memory and log files. Mounting needs root
// (or CAP_SYS_ADMIN); without it Mounted() is false and the test skips.
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/support/ScratchDir.h"

namespace tilestack::testing {

class TinyDisk {
 public:
  explicit TinyDisk(int kilobytes = 512) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    _mounted = mount("tmpfs", _dir.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TinyDisk() {
    if (_mounted) umount2(_dir.Path().c_str(), MNT_DETACH);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  bool Mounted() const { return _mounted; }
  const std::filesystem::path& Path() const { return _dir.Path(); }
  std::filesystem::path operator/(const std::string& name) const { return _dir / name; }

  // Writes filler until the disk refuses another byte.
  void Fill() {
    std::FILE* f = std::fopen((_dir / "filler").c_str(), "wb");
    if (!f) return;
    const std::vector<char> block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, 1, f) == 1) {
    }
    std::fclose(f);
  }

 private:
  ScratchDir _dir;
  bool _mounted = false;
};

}  // namespace tilestack::testing
