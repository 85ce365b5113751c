#include "sdk/popups/PopupHyperlinks.h"

#include "engine/GameObject.h"
#include "engine/TextRenderer.h"
#include "engine/UrlOpener.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/popups/Popup.h"

namespace QIV::Popups {

std::string PopupHyperlinks::LinkAt(engine::Vec2 world) const {
  if (!textBox || !textBox->gameObject().activeInHierarchy()) return "";
  return textBox->LinkAt(world);
}

bool PopupHyperlinks::Click(engine::Vec2 world, const Popup* popup) const {
  const std::string id = LinkAt(world);
  if (id.empty()) return false;
  using Helpers::QIVFunctionCaller;
  using Helpers::QIVFunctionEnums;
  if (id == "TermsOfService") {
    QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVLegal, "TermsAndPrivacyTermsTapped", -1);
    engine::UrlOpener::Open(termsOfServiceURL);
  } else if (id == "PrivacyPolicy") {
    QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVLegal, "TermsAndPrivacyPrivacyTapped", -1);
    engine::UrlOpener::Open(privacyPolicyURL);
  } else if (popup && popup->OnLinkPressed) {
    popup->OnLinkPressed(id);
  }
  // True even when no handler took the id, so HandlePointer treats the tap as used and does not
  // copy the body.
  return true;
}

}  // namespace QIV::Popups
