#include "engine/Languages.h"

#include <cstdlib>
#include <string_view>

namespace engine {

namespace {
bool IsPlainC(std::string_view locale) {
  return locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.";
}

// "de_AT.UTF-8@euro" -> "de_AT", "de"; an entry with a path or nothing usable gives nothing.
void AddWithParent(std::string_view entry, std::vector<std::string>& out) {
  entry = entry.substr(0, entry.find_first_of(".@"));
  if (entry.empty() || IsPlainC(entry) || entry.find('/') != std::string_view::npos || entry.find("..") != std::string_view::npos)
    return;
  auto add = [&out](std::string_view s) {
    for (const std::string& have : out) if (have == s) return;
    out.emplace_back(s);
  };
  add(entry);
  if (const size_t cut = entry.find('_'); cut != std::string_view::npos && cut > 0) add(entry.substr(0, cut));
}
}  // namespace

std::vector<std::string> Languages::FromEnvironment(const Lookup& getenv) {
  auto get = [&getenv](const char* name) -> std::string_view {
    const char* v = getenv(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!get(name).empty()) {
      locale = get(name);
      break;
    }
  }
  std::vector<std::string> out;
  if (locale.empty() || IsPlainC(locale)) return out;
  std::string_view list = get("LANGUAGE");
  if (list.empty()) list = locale;
  while (!list.empty()) {
    const size_t colon = list.find(':');
    AddWithParent(list.substr(0, colon), out);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return out;
}

std::vector<std::string> Languages::FromEnvironment() {
  return FromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace engine
