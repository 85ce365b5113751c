#pragma once
// An object that native code can address by name (see NativeMessages).
#include <string>

namespace engine {

class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  // False when the receiver has no method of that name.
  virtual bool ReceiveMessage(const std::string& method, const std::string& parameter) = 0;
};

}  // namespace engine
