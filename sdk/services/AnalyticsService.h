#pragma once
// The analytics service as the SDK uses it: events with typed parameters, user properties, a user
// id, and a collection switch. A real service may not be ready at start-up; IsReady() says when
// events can go.
#include <cstdint>
#include <string>
#include <vector>

namespace QIV::Services {

struct AnalyticsParam {
  enum class Kind { Text, NullText, Floating, Integer };
  std::string name;
  Kind kind = Kind::Text;
  std::string text;
  double floating = 0;
  int64_t integer = 0;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual bool IsReady() const = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name, std::vector<AnalyticsParam> params) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void SetUserId(const std::string& id) = 0;
};

}  // namespace QIV::Services
