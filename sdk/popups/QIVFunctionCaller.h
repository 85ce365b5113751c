#pragma once
// Runs the operation a popup button names. Each SDK class makes its operations callable by name
// with Register (an operation that takes the button's index receives it; the others ignore it).
// A name nobody registered does nothing; a class value outside the enumeration is logged once
// per value and does nothing.
#include <functional>
#include <string>

#include "sdk/popups/QIVFunctionCall.h"

namespace QIV::Helpers {

class QIVFunctionCaller {
 public:
  using Operation = std::function<void(int buttonIndex)>;
  static void Register(QIVFunctionEnums target, const std::string& methodName, Operation operation);
  static void Unregister(QIVFunctionEnums target);

  static void CallMethod(const QIVFunctionCall& functionCall, int buttonIndex);
  // False when nothing ran.
  static bool CallMethod(QIVFunctionEnums allTypes, const std::string& methodName, int buttonIndex);
  static void Reset();
};

}  // namespace QIV::Helpers
