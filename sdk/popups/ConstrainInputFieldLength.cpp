/*
 * Lets an attached popup text field re-check its length every frame.
 */
#include "sdk/popups/ConstrainInputFieldLength.h"

#include "sdk/popups/PopupInputField.h"

namespace QIV::Popups {

void ConstrainInputFieldLength::LateUpdate() {
  if (field) field->Constrain();
}

}  // namespace QIV::Popups
