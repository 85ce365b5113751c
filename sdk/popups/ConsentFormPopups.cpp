#include "sdk/popups/ConsentFormPopups.h"

#include <bitset>
#include <string>

#include "engine/Log.h"
#include "engine/Translate.h"
#include "sdk/popups/PopupManager.h"

namespace QIV::Popups {
namespace {
using Services::ConsentChoice;

struct FormState {
  std::function<void(const ConsentChoice&)> onAnswer;
  // Bit p - 1 belongs to purpose p, counted from 1. All bits start off, so saving without touching
  // a switch consents to no purpose.
  std::bitset<ConsentChoice::PURPOSES> on;
  bool answered = false;

  void Answer(const ConsentChoice& choice) {
    if (answered) return;  // a press that arrives after the answer changes nothing
    // Set before the callback runs, so a press triggered from inside it is ignored too.
    answered = true;
    if (onAnswer) onAnswer(choice);
  }
};

// The popup shows its texts translated; here they are only marked for the message template.
using engine::N_;
[[maybe_unused]] constexpr const char* kSwitchStates[] = {N_("On"), N_("Off")};

std::string SwitchText(int purpose, bool on) {
  return std::string(ConsentFormPopups::PurposeName(purpose)) + (on ? "\nOn" : "\nOff");
}

std::shared_ptr<Popup> BuildManage(const std::shared_ptr<FormState>& state) {
  auto manage = Popup::Make("ConsentFormManage", N_("Manage options"),
                            N_("Switch each purpose on or off, then save your choices. A purpose that is off is not "
                               "used, and its legitimate interest is objected to."));
  std::weak_ptr<Popup> self = manage;
  for (int p = 1; p <= static_cast<int>(ConsentChoice::PURPOSES); ++p) {
    manage->AddButton(
        SwitchText(p, state->on[static_cast<size_t>(p - 1)]),
        [state, self, p](int buttonIndex) {
          const size_t bit = static_cast<size_t>(p - 1);
          state->on.flip(bit);
          // The display lays the popup out every frame: the new label shows at once.
          if (auto popup = self.lock(); popup && buttonIndex >= 0 &&
                                        static_cast<size_t>(buttonIndex) < popup->Buttons.size()) {
            popup->Buttons[static_cast<size_t>(buttonIndex)].ButtonText = SwitchText(p, state->on[bit]);
          }
        },
        true);
  }
  manage->AddButton(N_("Save choices"), [state](int) { state->Answer(ConsentChoice::Custom(state->on)); });
  manage->AddButton(N_("Accept all"), [state](int) { state->Answer(ConsentChoice::AcceptAll()); });
  return manage;
}
}  // namespace

const char* ConsentFormPopups::PurposeName(int purpose) {
  // The framework's purposes, named short enough for a half-width switch.
  static const char* const NAMES[] = {N_("Device access"), N_("Basic ads"),     N_("Ad profiles"),
                                      N_("Personal ads"),  N_("Taste profile"), N_("Picks for you"),
                                      N_("Ad stats"),      N_("Content stats"), N_("Audiences"),
                                      N_("Development"),   N_("Basic content")};
  return purpose >= 1 && purpose <= 11 ? NAMES[purpose - 1] : "";
}

ConsentFormPopups::Form ConsentFormPopups::BuildForm(std::function<void(const ConsentChoice&)> onAnswer) {
  auto state = std::make_shared<FormState>();
  state->onAnswer = std::move(onAnswer);
  std::shared_ptr<Popup> manage = BuildManage(state);
  auto form = Popup::Make(
      "ConsentForm", N_("Your privacy choices"),
      N_("Tilestack and its advertising partners store and read information on your device, and use it to show ads, "
         "measure them and improve the game. Some ads can be personalised to you.[n][n]Accept all, reject all, or "
         "choose purpose by purpose."));
  form->AddButton(N_("Accept all"), [state](int) { state->Answer(ConsentChoice::AcceptAll()); });
  form->AddButton(N_("Reject all"), [state](int) { state->Answer(ConsentChoice::RejectAll()); });
  form->AddButton(N_("Manage options"), [manage](int) {
    if (PopupManager* manager = PopupManager::Main()) manager->ShowPopup(manage);
  });
  return {form, manage};
}

// On false the callback has not been called and will not be, so the caller must handle that case
// itself.
bool ConsentFormPopups::Present(std::function<void(const ConsentChoice&)> onAnswer) {
  PopupManager* manager = PopupManager::Main();
  if (!manager) {
    engine::Log::Error("ConsentForm", "no popup manager to draw the consent form on");
    return false;
  }
  // Passing only the main popup is enough, since its button holds the other.
  manager->ShowPopup(BuildForm(std::move(onAnswer)).main);
  return true;
}

}  // namespace QIV::Popups
