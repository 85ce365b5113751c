#pragma once
// A note for developers left on a scene object; it does nothing.
#include <string>

#include "engine/Component.h"

namespace QIV::Helpers {

class QIVNote : public engine::Component {
 public:
  std::string developerNote;
};

}  // namespace QIV::Helpers
