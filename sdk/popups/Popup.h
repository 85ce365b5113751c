#pragma once
// One dialog described by data: a popup asset file (assets/popups/NAME.json, see PopupAssets) or a
// record built in code at run time. Members keep the asset's declaration order; a popup is shown
// with PopupManager::Main()->ShowPopup(popup).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/TextInput.h"
#include "sdk/popups/PopupButtonData.h"

namespace QIV::Popups {

struct Popup {
  // The asset's name (its file name without .json); run-time popups name themselves. Shown in the
  // "Showing popup " line and as the screen's name.
  std::string name;

  bool DebugPopup = false;  // marks developer popups; nothing reads it
  std::string Title;        // empty hides the title box
  // Body text; "[n]" stands for a line break; empty hides the body.
  std::string Description;
  bool DescriptionCopyable = false;
  bool HasVariableReplacement = false;  // replace the tokens of PopupTokens in the body
  bool IncludeInputField = false;
  bool LargeInputField = false;  // one and a half times the normal height
  std::string InputFieldPrompt;  // nothing reads it
  engine::KeyboardType InputKeyboardType = engine::KeyboardType::Default;
  std::vector<PopupButtonData> Buttons;  // display order; index = button index
  // Two buttons per row; forced on when there are more than 10 buttons.
  bool Include2ButtonsPerRow = false;

  // Run-time only: links of the body other than the terms and privacy ones (see PopupHyperlinks).
  std::function<void(const std::string& linkId)> OnLinkPressed;

  // A popup built in code, with buttons that call back into it.
  static std::shared_ptr<Popup> Make(std::string name, std::string title, std::string description) {
    auto p = std::make_shared<Popup>();
    p->name = std::move(name);
    p->Title = std::move(title);
    p->Description = std::move(description);
    return p;
  }
  // Whether any button may take the popup away (closing it, chaining another, or running code or
  // SDK calls that may). A popup without one is closed by Escape, the desktop's back key.
  bool ButtonsCanClose() const {
    for (const PopupButtonData& b : Buttons) {
      if (!b.PersistsPopup || (b.GoToNewPopup && b.NewPopup) || b.OnPressed || !b.Events.empty()) return true;
    }
    return false;
  }
  PopupButtonData& AddButton(std::string text, PopupButtonData::Callback onPressed = {}, bool persists = false) {
    PopupButtonData& b = Buttons.emplace_back();
    b.ButtonText = std::move(text);
    b.OnPressed = std::move(onPressed);
    b.PersistsPopup = persists;
    return b;
  }
};

}  // namespace QIV::Popups
