#pragma once
// A popup button's action: which SDK class (scriptType) and, per class, which of its operations.
// The values come from popup assets, so out-of-range ones are expected bad input.
#include <string>

#include "sdk/popups/QIVFunctionEnums.h"

namespace QIV::Helpers {

struct QIVFunctionCall {
  bool isEnabled = false;
  QIVFunctionEnums scriptType = QIVFunctionEnums::QIVLegal;
  QIVLegalQIVFunctions QIVLegal = QIVLegalQIVFunctions::TermsAndPrivacyTermsTapped;
  QIVRateAndReviewQIVFunctions QIVRateAndReview = QIVRateAndReviewQIVFunctions::RequestAppRateFromPersonNoClicked;
  QIVUniquesBridgeQIVFunctions QIVUniquesBridge = QIVUniquesBridgeQIVFunctions::HandleDeleteDataRequest;
  QIVUtilitiesQIVFunctions QIVUtilities = QIVUtilitiesQIVFunctions::DevModePopupButtonClicked;

  // The selected enumerator's name; "" (and one logged error) for a scriptType that names no class.
  std::string GetMethodName() const;
};

}  // namespace QIV::Helpers
