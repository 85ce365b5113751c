#pragma once
// The local consent platform's form, drawn as two run-time popups: the first offers Accept all,
// Reject all and Manage options; the manage view has a switch per TCF purpose (all off until the
// player switches one on) and Save choices. Each answer is reported once.
#include <functional>
#include <memory>

#include "sdk/popups/Popup.h"
#include "sdk/services/ConsentFormView.h"

namespace QIV::Popups {

class ConsentFormPopups : public Services::ConsentFormView {
 public:
  // Short names of purposes 1 to 11, as the switches show them.
  static const char* PurposeName(int purpose);

  bool Present(std::function<void(const Services::ConsentChoice&)> onAnswer) override;

  // The two popups of one form whose answer goes to onAnswer; the first one's Manage options shows
  // the second. Tests press their buttons.
  struct Form {
    std::shared_ptr<Popup> main, manage;
  };
  static Form BuildForm(std::function<void(const Services::ConsentChoice&)> onAnswer);
};

}  // namespace QIV::Popups
