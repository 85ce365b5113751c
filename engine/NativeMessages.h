#pragma once
// The engine's send-message facility: native code (on desktop, the simulated ad network or the
// --native-message flag) addresses a scene object by name and a method by name, with one text.
// A message may be sent from any thread; it is delivered on the main thread at the next frame's
// boundary (through MainThreadQueue), in the order sent, to the receiver registered under that
// name then. A message for no receiver or an unknown method is dropped with a warning.
#include <string>

#include "engine/MessageReceiver.h"

namespace engine {

class NativeMessages {
 public:
  static constexpr size_t MAX_PARAMETER = 256 * 1024;  // longer ones are dropped with a warning

  static void Send(std::string object, std::string method, std::string parameter);
  // Main thread. A later registration under the same name replaces the earlier one.
  static void Register(const std::string& object, MessageReceiver* receiver);
  static void Unregister(const std::string& object, const MessageReceiver* receiver);
  static void Reset();
};

}  // namespace engine
