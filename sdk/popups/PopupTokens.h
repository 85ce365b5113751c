#pragma once
// The body text of a popup as shown: "[n]" becomes a line break, then, when the popup asks for
// replacement, the tokens below in this order:
//   "@doNotSell"       "Enabled" or "Disabled" (the legal record's do-not-sell switch)
//   "@cDataRequestId"  the legal record's data-request id; removed when there is none
//   "@CONSENT_STATUS"  "yes" when ads need no consent or have it, else "no"
// What a token is replaced by is literal text: a value holding "[n]", another token or a text tag
// ("<b>") shows as written and is never read as markup. The legal helper provides the values;
// until it does they read as "Disabled", nothing and "no".
#include <functional>
#include <string>

namespace QIV::Popups {

class PopupTokens {
 public:
  struct Sources {
    std::function<bool()> doNotSell;
    std::function<std::string()> dataRequestId;
    std::function<bool()> consentGrantedForAds;
  };
  static void SetSources(Sources sources);
  static void Reset();

  // The text the description box shows (rich-text markup of the asset itself is kept).
  static std::string Apply(const std::string& description, bool hasVariableReplacement);
  // The same text as a reader sees it: markup removed. What copying the description copies.
  static std::string Shown(const std::string& description, bool hasVariableReplacement);
  // Text that the rich-text reader shows exactly as written.
  static std::string Literal(const std::string& value);
};

}  // namespace QIV::Popups
