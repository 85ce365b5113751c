#pragma once
// Links in a popup's body: <link=ID>text</link>. A press released on a link acts on its id:
// "TermsOfService" and "PrivacyPolicy" report the tap to the legal helper and open the configured
// address (through the engine's web-only opener); any other id goes to the popup's OnLinkPressed
// (a run-time popup's own handler), else nothing.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class TextRenderer;
}

namespace QIV::Popups {

struct Popup;

class PopupHyperlinks : public engine::Component {
 public:
  PopupHyperlinks() { SetReceivesFrameCalls(false); }
  std::string termsOfServiceURL = "https://tilestack.github.io/terms";
  std::string privacyPolicyURL = "https://tilestack.github.io/privacy";
  engine::TextRenderer* textBox = nullptr;

  // The link under the point, or "".
  std::string LinkAt(engine::Vec2 world) const;
  // Acts on the link under the point; false when there is none.
  bool Click(engine::Vec2 world, const Popup* popup) const;
};

}  // namespace QIV::Popups
