#include "engine/NativeMessages.h"

#include <map>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/ProcessState.h"

namespace engine {
namespace {
constexpr const char* TAG = "NativeMessages";

// Main thread only: read when a message is delivered, changed by scene objects.
std::map<std::string, MessageReceiver*>& Receivers() {
  static std::map<std::string, MessageReceiver*> receivers;
  return receivers;
}

std::string Short(const std::string& s) { return s.size() > 80 ? s.substr(0, 80) + "..." : s; }
}  // namespace

void NativeMessages::Send(std::string object, std::string method, std::string parameter) {
  if (parameter.size() > MAX_PARAMETER) {
    Log::Warning(TAG, "a message to " + Short(object) + "." + Short(method) + " of " + std::to_string(parameter.size()) +
                          " bytes is dropped (the limit is 256 KiB)");
    return;
  }
  // The work owns its strings because it runs after Send has returned. Looking up by name at
  // delivery means a receiver unregistered in between is not called.
  MainThreadQueue::Shared().Post([object = std::move(object), method = std::move(method),
                                  parameter = std::move(parameter)] {
    const auto it = Receivers().find(object);
    if (it == Receivers().end()) {
      Log::Warning(TAG, "a message to " + Short(object) + "." + Short(method) + " is dropped: no such object");
      return;
    }
    if (!it->second->ReceiveMessage(method, parameter)) {
      Log::Warning(TAG, "a message to " + Short(object) + "." + Short(method) + " is dropped: no such method");
    }
  });
}

// The map holds bare pointers, so a receiver must be unregistered before it is destroyed.
// Registering a name again replaces the earlier receiver.
void NativeMessages::Register(const std::string& object, MessageReceiver* receiver) { Receivers()[object] = receiver; }

void NativeMessages::Unregister(const std::string& object, const MessageReceiver* receiver) {
  const auto it = Receivers().find(object);
  // The pointer check stops a replaced receiver from removing its successor under the same name.
  if (it != Receivers().end() && it->second == receiver) Receivers().erase(it);
}

void NativeMessages::Reset() { Receivers().clear(); }

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"NativeMessages", engine::ResetStage::Engine,
                                                           &engine::NativeMessages::Reset};
}  // namespace
