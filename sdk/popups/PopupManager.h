#pragma once
// The SDK's one modal dialog at a time. ShowPopup puts the popup on the screen stack (tag
// PopupTag) at once and grows it in over a dimming panel; HidePopup shrinks the content away at
// once and fades the panel, and the popup leaves the stack when the fade ends. While it is on the
// stack the popup takes every press and key (the engine's input capture): play, the game's
// buttons and its keys stand still, and InPopup() — a view of the stack — says so.
//
// Presses: a button view fires when released over the button it went down on. Presses elsewhere
// on the popup are swipes for the two hidden code recognisers (the left half of the popup is the
// internal one, the right half the public one) and, held long, the long-press recogniser. The
// input field takes focus when the popup shows and when pressed; a tap on a copyable body (or
// Ctrl+C) copies it as shown.
//
// Animations run on unscaled time: a popup over the paused game (time scale 0) still finishes.
// Popup assets load from assets/popups at InitializeSingleton (see PopupAssets).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/LayoutReporter.h"
#include "engine/Math.h"
#include "engine/ScreenStack.h"
#include "sdk/popups/LegalPopups.h"
#include "sdk/popups/Popup.h"
#include "sdk/popups/PopupCodeButton.h"
#include "sdk/popups/PopupLongPressCodeButton.h"

namespace engine {
class Scene;
class SpriteRenderer;
}  // namespace engine

namespace QIV::EngineHelpers {
class SoundGroup;
}

namespace QIV::Popups {

class PopupDisplay;

class PopupManager : public engine::Component, public engine::LayoutReporter {
 public:
  // The SDK's screens use tags from bit 16 up; the game's stay below.
  static constexpr uint32_t PopupTag = 1u << 16;

  ~PopupManager() override;
  static PopupManager* Main() { return _main; }
  static bool InPopup() { return engine::ScreenStack::Shared().AnyTagged(PopupTag); }
  // Finds the manager in the scene (or makes one), keeps it as Main, initialises the display and
  // loads the popup assets once. InPopup is false afterwards.
  static PopupManager& InitializeSingleton(engine::Scene& scene);
  static void Reset();
  // A bare popup state with nothing shown (tests of what popups block).
  static void SetInPopup(bool inPopup) {
    if (inPopup) {
      engine::ScreenStack::Shared().Push({&_marker, "Popup", PopupTag, true, nullptr, {}});
    } else {
      engine::ScreenStack::Shared().Remove(&_marker);
    }
  }
  // The current text of the display's input field ("" without one).
  static std::string GetInputField();

  // Configured values.
  float animateDuration = 0.18f;  // seconds, unscaled
  engine::AnimationCurve animateInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine::AnimationCurve animateOutCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine::Color targetPanelColor{0.05f, 0.04f, 0.08f, 0.55f};
  EngineHelpers::SoundGroup* popupClick = nullptr;  // none: the SDK's button sound
  PopupCodeButton codeButtonInternal, codeButtonPublic;
  PopupLongPressCodeButton longPressCode;
  LegalPopups legalPopups;

  engine::Delegate<> OnPopupOpen, OnPopupClose;

  // Null does nothing (one log line). A popup with more than 10 buttons is set to two per row.
  void ShowPopup(std::shared_ptr<Popup> popup);
  // The loaded asset of that name; false (one log line) when there is none.
  bool ShowPopup(const std::string& assetName);
  void HidePopup();
  // What button view `buttonIndex` does when pressed. Ignored with no popup up or an index the
  // current popup does not have.
  void ClickPopupButton(int buttonIndex);
  void TryCopyDescription();
  void SelectInputField();
  void OverrideDescription(const std::string& desc);
  void SetTargetPanelColor(const engine::Color& c) { targetPanelColor = c; }
  static engine::Color SetAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
  }

  const std::shared_ptr<Popup>& CurrentPopup() const { return _currentPopup; }
  PopupDisplay& Display() const { return *_display; }
  bool Animating() const;

  // Popup assets by name (files of a folder, see PopupAssets). Replaces what was loaded.
  void LoadPopupAssets(const std::string& directory);
  std::shared_ptr<Popup> FindPopup(const std::string& name) const;
  const std::map<std::string, std::shared_ptr<Popup>>& Popups() const { return _popups; }

  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void HandlePointer();
  // The keyboard (and a controller through it): the arrows move a highlight among the buttons,
  // Enter (or Space, unless the text field is typing) presses the highlighted one.
  void HandleKeys();
  void SetKeyFocus(int button);
  void StartPanelAnimation(bool show);
  engine::Routine AnimatePanel(bool show);
  engine::Routine WarmGlyphsSoon();
  void FinishPanel(bool show);
  void ClearChains();

  static inline PopupManager* _main = nullptr;
  static inline const char _marker = 0;
  std::shared_ptr<Popup> _currentPopup;
  PopupDisplay* _display = nullptr;
  engine::SpriteRenderer* _bgPanel = nullptr;
  engine::Transform* _canvas = nullptr;
  engine::RoutineHandle _displayPanelRoutine;
  engine::RoutineHandle _warmRoutine;
  std::map<std::string, std::shared_ptr<Popup>> _popups;
  int _pressedButton = -1;
  int _keyFocus = -1;  // the button the keys highlight; -1 until the first key
  bool _pressOnDescription = false;
  bool _shown = false;  // shown or showing (not hiding)
  uint64_t _showCount = 0;  // popups shown so far: a button whose events showed one leaves it up
};

}  // namespace QIV::Popups
