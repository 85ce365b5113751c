#include "sdk/popups/PopupButtonData.h"

#include "engine/Log.h"
#include "engine/UrlOpener.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/popups/PopupManager.h"

namespace QIV::Popups {

void PopupButtonData::PressButton(int buttonIndex) const {
  for (const Helpers::QIVFunctionCall& call : Events) {
    if (call.isEnabled) Helpers::QIVFunctionCaller::CallMethod(call, buttonIndex);
  }
  if (OnPressed) OnPressed(buttonIndex);
  if (GoToNewPopup) {
    // Without a manager the chain is passed over silently; the error is for a name that gave no
    // popup.
    if (NewPopup && PopupManager::Main()) {
      PopupManager::Main()->ShowPopup(NewPopup);
    } else if (!NewPopup) {
      engine::Log::Error("PopupButtonData", "button \"" + ButtonText + "\" chains to popup \"" + NewPopupName +
                                                "\", which is not loaded; the button shows nothing new");
    }
  }
  if (GoToUrl) engine::UrlOpener::Open(AndroidUrl);
}

}  // namespace QIV::Popups
