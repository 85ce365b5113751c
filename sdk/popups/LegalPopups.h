#pragma once
// The legal dialogs the legal helper shows, taken from the popup assets of the same names.
#include <memory>

#include "sdk/popups/Popup.h"

namespace QIV::Popups {

struct LegalPopups {
  // The asset names, in the order of the members below: the game needs every one of them.
  static constexpr const char* NAMES[] = {
      "TermsAndPrivacy",        "LegalPopupData",           "LegalPopupNoData",           "LegalZipCodeCheck",
      "LegalDataOptions",       "LegalDataOptionsNone",     "RequestMyDataWarning",       "RequestMyDataRequest",
      "RequestMyDataRequested", "RequestMyDataReady",       "RequestMyDataSending",       "DeleteMyDataWarning",
      "DeleteMyDataDelete",     "DeleteMyDataConfirm",      "DataOptionsConsentStatus",   "DataOptionsDoNotSellStatus",
      "DataOptionsDoNotSellChanged"};

  std::shared_ptr<Popup> TermsAndPrivacy, LegalPopupData, LegalPopupNoData, LegalZipCodeCheck, LegalDataOptions,
      LegalDataOptionsNone, RequestMyDataWarning, RequestMyDataRequest, RequestMyDataRequested, RequestMyDataReady,
      RequestMyDataSending, DeleteMyDataWarning, DeleteMyDataDelete, DeleteMyDataConfirm, DataOptionsConsentStatus,
      DataOptionsDoNotSellStatus, DataOptionsDoNotSellChanged;
};

}  // namespace QIV::Popups
