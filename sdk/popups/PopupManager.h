#pragma once
// While a popup is up every touch belongs to it; play and buttons read InPopup() and stand still.
namespace QIV::Popups {

class PopupManager {
 public:
  static bool InPopup() { return _inPopup; }
  static void SetInPopup(bool inPopup) { _inPopup = inPopup; }
  static void ResetForTesting() { _inPopup = false; }

 private:
  static inline bool _inPopup = false;
};

}  // namespace QIV::Popups
