#pragma once
// Keeps a popup text field at most 100 characters long, checked every frame: text that reaches
// the field some other way than typing (set from code, restored) is cut at a character boundary.
#include "engine/Component.h"

namespace QIV::Popups {

class PopupInputField;

class ConstrainInputFieldLength : public engine::Component {
 public:
  PopupInputField* field = nullptr;

 protected:
  void LateUpdate() override;
};

}  // namespace QIV::Popups
