#pragma once
// The operations a popup button can name. Each enumerator's name is the name of the method it
// selects on its target; the values are stored in popup assets, so they never change.
namespace QIV::Helpers {

enum class QIVFunctionEnums { QIVLegal = 0, QIVRateAndReview = 1, QIVUniquesBridge = 2, QIVUtilities = 3 };

enum class QIVLegalQIVFunctions {
  TermsAndPrivacyTermsTapped = 1,
  TermsAndPrivacyPrivacyTapped = 2,
  TermsAndPrivacyContinueTapped = 3,
  LegalPopupPrivacyTapped = 11,
  LegalPopupTermsTapped = 12,
  LegalPopupDataTapped = 13,
  VerifyZipCode = 20,
  RequestMyDataTapped = 21,
  RequestMyDataWarningContinueTapped = 22,
  RequestMyDataVerifyRequestChallenge = 23,
  DeleteMyDataTapped = 31,
  DeleteMyDataContinueTapped = 32,
  DeleteMyDataVerifyDeleteChallenge = 33,
  DataOptionsTapped = 40,
  EnableDoNotSell = 41,
  DisableDoNotSell = 42,
};

enum class QIVRateAndReviewQIVFunctions { RequestAppRateFromPersonNoClicked = 1, RequestAppRateFromPersonYesClicked = 2 };

enum class QIVUniquesBridgeQIVFunctions { HandleDeleteDataRequest = 1 };

enum class QIVUtilitiesQIVFunctions {
  DevModePopupButtonClicked = 1,
  ChangeGroupPopupButtonClicked = 2,
  ChangeGroupSubPopupButtonClicked = 3,
  ChangeGroupSubSubPopupButtonClicked = 4,
  ChangeTestTagButtonClicked = 5,
  PublicDevModePopupButtonClicked = 6,
  SendSupportMessage = 7,
  ChangeAdModePopupButtonClicked = 8,
  ChangeMediatorPopupButtonClicked = 9,
  ChangeGroupSub3PopupButtonClicked = 10,
  ChangeGroupSub4PopupButtonClicked = 11,
  DevModeChangeGroupPopupButtonClicked = 28903,
};

// The name of an enumerator ("" for a value that names none).
const char* MethodName(QIVLegalQIVFunctions f);
const char* MethodName(QIVRateAndReviewQIVFunctions f);
const char* MethodName(QIVUniquesBridgeQIVFunctions f);
const char* MethodName(QIVUtilitiesQIVFunctions f);

}  // namespace QIV::Helpers
