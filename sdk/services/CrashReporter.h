#pragma once
// The crash-reporting service: breadcrumbs, custom keys and a user id that a crash report carries.
#include <string>

namespace QIV::Services {

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void Log(const std::string& breadcrumb) = 0;
  virtual void SetCustomKey(const std::string& name, const std::string& value) = 0;
  virtual void SetUserId(const std::string& id) = 0;
};

}  // namespace QIV::Services
