#pragma once
// The developer popups the passcodes open: the internal one (versions, ids, groups, test tag, ad
// mode, mediator, consent state, the property dump, the crash test) and the public one (groups,
// consent state, the mediation debugger). Every button goes through QIVFunctionCaller by the
// QIVUtilities enumerators, as asset popups do, so a popup file could name the same operations.
//
// What is put into the popups' text (ids, a typed test tag) is literal text, never markup. The
// property dump masks anything that looks like a key or a secret.
#include <functional>
#include <memory>
#include <string>

namespace QIV::Popups {

struct Popup;

class DevModePopups {
 public:
  static constexpr const char* DEV_MEDIATOR_KEY = "qivDevMediator";

  // Overrides for tests and other builds; unset, the ad helper answers (its mediator, the
  // mediation service's debugger).
  struct Sources {
    std::function<std::string()> mediator;
    std::function<void()> openMediationDebugger;
    std::function<std::string()> adsDump;  // extra lines for the property dump
  };
  static void SetSources(Sources sources);
  // Makes the operations callable by popup buttons (QIVFunctionCaller, target QIVUtilities).
  static void RegisterOperations();
  static void Reset();

  static std::shared_ptr<Popup> DevModePopup();
  static std::shared_ptr<Popup> PublicDevModePopup();
  static void ShowDevModePopup();
  static void ShowPublicDevModePopup();
  static void DevModePopupButtonClicked(int btnIndex);
  static void PublicDevModePopupButtonClicked(int btnIndex);

  static void ShowChangeGroupPopup();
  static void DevModeChangeGroupPopupButtonClicked(int btnIndex);
  static std::shared_ptr<Popup> ChangeGroupPopup(const std::string& groupOrSubToChange);
  static void ChangeGroup(const std::string& groupOrSubToChange);
  // index 0..9 sets that group to index + 1 (in memory, saved with the analytics record).
  static void SetGroupFromButton(const std::string& groupOrSubToChange, int btnIndex);

  static void ChangeAdMode();
  static void ChangeAdModePopupButtonClicked(int btnIndex);
  static void ChangeMediator();
  static void ChangeMediatorPopupButtonClicked(int btnIndex);

  static void ShowChangeTestTagPopUp();
  // The typed tag must be comma-framed (",ab12," or ",ab12,cd34,"): anything else is refused
  // with a popup saying so, and the stored tag stays.
  static void ChangeTestTagButtonClicked();
  static bool IsValidTestTag(const std::string& tag);

  static std::shared_ptr<Popup> ConsentAndPrivacyInfoPopup();
  static void ShowConsentAndPrivacyInfo();
  // Every line the dump writes, in order (also logged).
  static std::vector<std::string> HelperPropertyLines();
  static void LogHelperProperties();
  static void LogLocalKeywords();
  // The ad side's own debugger when it gives one, else a popup listing the mediation service's
  // ad units and what they hold.
  static void OpenMediationDebugger();
  static void SendSupportMessage(int btnIndex);
  // Saves what is held, then aborts, so the crash report and crash.log can be seen.
  static void Crash();
  // "****" + the last four characters for names that look like keys, ids of services or secrets.
  static std::string MaskedValue(const std::string& name, const std::string& value);

  // Test seam: what Crash() does after saving (default: abort).
  static inline std::function<void()> crashAction;
};

}  // namespace QIV::Popups
