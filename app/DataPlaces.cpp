#include "app/DataPlaces.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/storage/SafeFile.h"

namespace tilestack {
namespace {

std::string AccountHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

// Only absolute paths: a relative one would put the files wherever the game happens to start.
std::string Place(const char* xdg, const char* home, const std::string& accountHome, const char* underHome) {
  const auto absolute = [](const char* p) { return p && p[0] == '/'; };
  if (absolute(xdg)) return std::string(xdg) + "/tilestack";
  if (absolute(home)) return std::string(home) + underHome;
  if (absolute(accountHome.c_str())) return accountHome + underHome;
  return {};
}

}  // namespace

DataPlaces DataPlaces::In(const std::string& dir) { return {dir, dir, dir}; }

DataPlaces DataPlaces::Default(const char* xdgData, const char* xdgState, const char* xdgCache, const char* home,
                               const std::string& accountHome) {
  return {Place(xdgData, home, accountHome, "/.local/share/tilestack"),
          Place(xdgState, home, accountHome, "/.local/state/tilestack"),
          Place(xdgCache, home, accountHome, "/.cache/tilestack")};
}

DataPlaces DataPlaces::Default() {
  return Default(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_STATE_HOME"), std::getenv("XDG_CACHE_HOME"),
                 std::getenv("HOME"), AccountHome());
}

bool DataPlaces::MakeFolders(std::string& error) const {
  for (const std::string* dir : {&state, &cache}) {
    if (!dir->empty() && *dir != data && !engine::SafeFile::MakePrivateDirectories(*dir, error)) return false;
  }
  return true;
}

std::vector<std::string> DataPlaces::MoveOlderFiles() const {
  namespace fs = std::filesystem;
  std::vector<std::string> told;
  const struct {
    const char* name;
    const std::string& to;
  } files[] = {{"events.jsonl", state}, {"events.1.jsonl", state}, {"crash.log", state},
               {"remote-config-cache.json", cache}};
  for (const auto& f : files) {
    if (data.empty() || f.to.empty() || f.to == data) continue;
    const fs::path from = fs::path(data) / f.name, to = fs::path(f.to) / f.name;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
    if (fs::exists(fs::symlink_status(to, ec))) {
      told.push_back("left " + from.string() + " where it is: " + to.string() + " is there already");
      continue;
    }
    fs::rename(from, to, ec);
    if (ec) {
      // Another file system: the copy is whole before the original goes.
      ec.clear();
      const fs::path part = to.string() + ".moving";
      fs::remove(part, ec);  // never written through: a link left at the name goes, its target stays
      if (!fs::copy_file(from, part, ec) || (fs::rename(part, to, ec), ec)) {
        fs::remove(part, ec);
        told.push_back("could not move " + from.string() + " to " + to.string());
        continue;
      }
      fs::remove(from, ec);
    }
    told.push_back("moved " + from.string() + " to " + to.string());
  }
  return told;
}

}  // namespace tilestack
