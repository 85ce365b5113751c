#pragma once
// One button of a popup: its label, what pressing it does, and whether the popup stays. Pressing
// runs, in order: the enabled SDK calls of Events, the C++ callback (run-time popups), the chained
// popup, then the web address.
//
// A toggle (a switch per purpose, say) is a persisting button whose callback rewrites its own
// ButtonText: the display lays the current popup out every frame, so the new label shows at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/popups/QIVFunctionCall.h"

namespace QIV::Popups {

struct Popup;

struct PopupButtonData {
  using Callback = std::function<void(int buttonIndex)>;

  std::string ButtonText;
  bool PersistsPopup = false;  // pressing does not close the popup
  std::vector<Helpers::QIVFunctionCall> Events;
  bool GoToUrl = false;    // open AndroidUrl after the events
  std::string IOSUrl;      // not used on this build
  std::string AndroidUrl;  // the address this build opens
  bool GoToNewPopup = false;
  std::shared_ptr<Popup> NewPopup;

  // Run-time only (never read from or written to an asset).
  Callback OnPressed;
  // In an asset file NewPopup is the chained popup's name; the loader resolves it once every file
  // is read and keeps the name here.
  std::string NewPopupName;

  // The button's actions, for the button at buttonIndex of the popup on screen.
  void PressButton(int buttonIndex) const;
};

}  // namespace QIV::Popups
