#pragma once
// Draws the local consent platform's form and reports the player's answer. The platform owns
// what the answer means (the TCF values it writes); the view only asks.
#include <functional>

#include "sdk/services/ConsentChoice.h"

namespace QIV::Services {

class ConsentFormView {
 public:
  virtual ~ConsentFormView() = default;
  // Shows the form; onAnswer is called once, on the main thread, when the player has chosen.
  // False when it cannot be shown (nothing to draw it on): onAnswer is never called then.
  virtual bool Present(std::function<void(const ConsentChoice&)> onAnswer) = 0;
};

}  // namespace QIV::Services
