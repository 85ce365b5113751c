#pragma once
// The languages a session asks for, best first, read the way the C library's gettext reads them:
// LANGUAGE (a colon list) unless the messages locale is C or POSIX, else LC_ALL, LC_MESSAGES,
// LANG, the first one set. "de_AT.UTF-8" asks for de_AT, then de. Empty means English.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Languages {
 public:
  using Lookup = std::function<const char*(const char*)>;
  static std::vector<std::string> FromEnvironment(const Lookup& getenv);
  static std::vector<std::string> FromEnvironment();
};

}  // namespace engine
