#include "sdk/popups/PopupManager.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Clipboard.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextInput.h"
#include "engine/Textures.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/enginehelpers/SoundGroup.h"
#include "sdk/enginehelpers/SoundManager.h"
#include "sdk/popups/PopupAssets.h"
#include "sdk/popups/PopupButtonDisplay.h"
#include "sdk/popups/PopupDisplay.h"
#include "sdk/popups/PopupHyperlinks.h"
#include "sdk/popups/PopupInputField.h"
#include "sdk/popups/PopupTokens.h"
#include "sdk/popups/QIVFunctionCaller.h"

namespace QIV::Popups {
namespace {
constexpr const char* TAG = "PopupManager";

engine::Sprite WhiteSprite() {
  static engine::TextureId texture = 0;
  // The id is static and can outlast its texture, so the image is made again when the texture
  // store no longer has it.
  if (!engine::Textures::Get(texture)) texture = engine::Textures::Create(engine::Image(4, 4, 0xFFFFFFFFu));
  return {texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 4};
}

// The two passcodes: up, up, down, down opens the developer popup; right, left, right, left the
// public one.
std::vector<SwipeStep> InternalPasscode() { return {{0, 1}, {0, 1}, {0, -1}, {0, -1}}; }
std::vector<SwipeStep> PublicPasscode() { return {{1, 0}, {-1, 0}, {1, 0}, {-1, 0}}; }
}  // namespace

PopupManager& PopupManager::InitializeSingleton(engine::Scene& scene) {
  if (!_main) {
    for (const auto& object : scene.objects()) {
      if (object->destroyed()) continue;
      if (auto* found = object->GetComponent<PopupManager>()) {
        _main = found;
        break;
      }
    }
    if (!_main) scene.CreateObject("PopupManager").AddComponent<PopupManager>();
  }
  PopupManager& m = *_main;
  if (m._popups.empty()) m.LoadPopupAssets(engine::Assets::PathOf("popups"));
  // The usual glyphs are rasterised a moment after start-up, not in the first game frame the
  // player waits for; a popup shown before then rasterises its own as it opens.
  m.StopRoutine(m._warmRoutine);
  m._warmRoutine = m.StartRoutine(m.WarmGlyphsSoon());
  engine::ScreenStack::Shared().Remove(&m);
  return m;
}

void PopupManager::Reset() {
  if (_main) engine::ScreenStack::Shared().Remove(_main);
  _main = nullptr;
  engine::ScreenStack::Shared().Remove(&_marker);
  PopupTokens::Reset();
}

std::string PopupManager::GetInputField() { return _main && _main->_display ? _main->_display->InputString() : ""; }

void PopupManager::Awake() {
  // The extra manager leaves before Build and never becomes _main, so its own OnDestroy and
  // destructor return early and leave the first one's stack entry and popups alone.
  if (_main && _main != this) {
    engine::Log::Error(TAG, "a second popup manager was created; it is removed (the app has one)");
    scene().Destroy(gameObject());
    return;
  }
  _main = this;
  if (codeButtonInternal.passcode.empty()) codeButtonInternal.passcode = InternalPasscode();
  if (codeButtonPublic.passcode.empty()) codeButtonPublic.passcode = PublicPasscode();
  Build();
}

void PopupManager::Build() {
  engine::Scene& s = scene();
  _canvas = &s.CreateObject("PopupCanvas", &transform()).transform();
  engine::GameObject& panel = s.CreateObject("PopupPanel", _canvas);
  _bgPanel = &panel.AddComponent<engine::SpriteRenderer>(WhiteSprite());
  _bgPanel->drawMode = engine::SpriteDrawMode::Sliced;
  _bgPanel->sortingLayer = PopupDisplay::SORTING_LAYER;
  // AnimatePanel starts from the current colour and scale, so the alpha of 0 here and the zero
  // scale below are what make the first popup fade and grow in from nothing.
  _bgPanel->color = SetAlpha(targetPanelColor, 0);
  _bgPanel->SetEnabled(false);
  engine::GameObject& display = s.CreateObject("PopupDisplay", _canvas);
  _display = &display.AddComponent<PopupDisplay>();
  _display->InitializeDisplay(*_canvas);
  display.transform().localScale = {0, 0, 1};
  display.SetActive(false);
}

// A scene torn down whole frees its components without OnDestroy: the statics must not keep them.
PopupManager::~PopupManager() {
  if (_main != this) return;
  engine::ScreenStack::Shared().Remove(this);
  ClearChains();
  _main = nullptr;
}

void PopupManager::OnDestroy() {
  if (_main != this) return;
  engine::ScreenStack::Shared().Remove(this);
  // A manager destroyed with a popup open would otherwise keep the input captured. Clearing _main
  // at the end makes the destructor return at once, so the clean-up runs only once.
  input().Release(this);
  engine::TextInput::Stop();
  ClearChains();
  _main = nullptr;
}

void PopupManager::ClearChains() {
  // Chained assets point at each other (a popup may lead back to one before it): the links are
  // cut so the popups can go.
  for (auto& [name, popup] : _popups) {
    // If A leads to B and B back to A, each shared pointer keeps the other's count above zero, and
    // clearing the map alone would free neither. A popup still held elsewhere, as in legalPopups,
    // survives but loses its links.
    for (PopupButtonData& b : popup->Buttons) b.NewPopup.reset();
  }
  _popups.clear();
}

void PopupManager::LoadPopupAssets(const std::string& directory) {
  ClearChains();
  PopupAssets::LoadResult loaded = PopupAssets::LoadDirectory(directory);
  PopupAssets::RequireNames(loaded, directory, {std::begin(LegalPopups::NAMES), std::end(LegalPopups::NAMES)});
  for (const PopupAssets::Error& e : loaded.errors) engine::Log::Error("PopupAssets", e.Text());
  _popups = std::move(loaded.popups);
  LegalPopups& l = legalPopups;
  const std::pair<const char*, std::shared_ptr<Popup>*> legal[] = {
      {"TermsAndPrivacy", &l.TermsAndPrivacy},
      {"LegalPopupData", &l.LegalPopupData},
      {"LegalPopupNoData", &l.LegalPopupNoData},
      {"LegalZipCodeCheck", &l.LegalZipCodeCheck},
      {"LegalDataOptions", &l.LegalDataOptions},
      {"LegalDataOptionsNone", &l.LegalDataOptionsNone},
      {"RequestMyDataWarning", &l.RequestMyDataWarning},
      {"RequestMyDataRequest", &l.RequestMyDataRequest},
      {"RequestMyDataRequested", &l.RequestMyDataRequested},
      {"RequestMyDataReady", &l.RequestMyDataReady},
      {"RequestMyDataSending", &l.RequestMyDataSending},
      {"DeleteMyDataWarning", &l.DeleteMyDataWarning},
      {"DeleteMyDataDelete", &l.DeleteMyDataDelete},
      {"DeleteMyDataConfirm", &l.DeleteMyDataConfirm},
      {"DataOptionsConsentStatus", &l.DataOptionsConsentStatus},
      {"DataOptionsDoNotSellStatus", &l.DataOptionsDoNotSellStatus},
      {"DataOptionsDoNotSellChanged", &l.DataOptionsDoNotSellChanged}};
  for (const auto& [name, slot] : legal) *slot = FindPopup(name);
}

std::shared_ptr<Popup> PopupManager::FindPopup(const std::string& name) const {
  const auto it = _popups.find(name);
  return it == _popups.end() ? nullptr : it->second;
}

bool PopupManager::ShowPopup(const std::string& assetName) {
  std::shared_ptr<Popup> p = FindPopup(assetName);
  if (!p) {
    engine::Log::Error(TAG, "no popup asset named \"" + assetName + "\"; nothing is shown");
    return false;
  }
  ShowPopup(std::move(p));
  return true;
}

void PopupManager::ShowPopup(std::shared_ptr<Popup> popup) {
  if (!popup) {
    engine::Log::Error(TAG, "ShowPopup was given no popup; nothing is shown");
    return;
  }
  engine::Log::Info(TAG, "Showing popup " + popup->name);
  if (popup->Buttons.size() > 10) popup->Include2ButtonsPerRow = true;
  _currentPopup = popup;
  _pressedButton = -1;
  _keyFocus = -1;
  _pressOnDescription = false;
  _shown = true;
  ++_showCount;
  engine::ScreenStack::Shared().Push({this, popup->name.empty() ? "Popup" : popup->name, PopupTag, true,
                                      &_display->gameObject(), {}});
  input().Capture(this);
  _display->gameObject().SetActive(true);
  _display->ShowPopup(popup);
  if (popup->IncludeInputField) {
    PopupInputField* field = _display->InputField();
    field->Focus(popup->InputKeyboardType, _display->ScreenRectOf(field->WorldRect()));
  } else {
    _display->InputField()->Unfocus();
  }
  StartPanelAnimation(true);
  OnPopupOpen.Raise();
}

engine::Routine PopupManager::WarmGlyphsSoon() {
  co_await engine::WaitRealtime{1.5f};
  _display->WarmGlyphs();
}

void PopupManager::HidePopup() {
  engine::Log::Info(TAG, std::string("Hiding popup ") + (_currentPopup ? _currentPopup->name : ""));
  // Presses stop counting from here, though the stack entry and the input capture last until
  // FinishPanel. _currentPopup stays set, which is why ClickPopupButton also checks _shown.
  _shown = false;
  _pressedButton = -1;
  if (_display->InputField()) _display->InputField()->Unfocus();
  StartPanelAnimation(false);
  OnPopupClose.Raise();
}

bool PopupManager::Animating() const { return IsRoutineRunning(_displayPanelRoutine); }

void PopupManager::StartPanelAnimation(bool show) {
  // Only one animation may run. A closing one left alive behind a new popup would reach
  // FinishPanel, hide that popup and release its input.
  StopRoutine(_displayPanelRoutine);
  _displayPanelRoutine = StartRoutine(AnimatePanel(show));
}

engine::Routine PopupManager::AnimatePanel(bool show) {
  _bgPanel->SetEnabled(true);
  // On hiding, the display goes inactive at once and the panel's fade is what remains visible. Its
  // scale still runs down, so a popup shown midway grows from the scale reached.
  _display->gameObject().SetActive(show);
  engine::Transform& t = _display->transform();
  // Starting from the current values avoids a jump when a show interrupts a hide: from 0.4 the
  // scale goes on to 1.
  const float startScale = t.localScale.x;
  const float targetScale = show ? 1.0f : 0.0f;
  const engine::Color startColor = _bgPanel->color;
  const engine::Color targetColor = show ? targetPanelColor : SetAlpha(targetPanelColor, 0);
  const engine::AnimationCurve& curve = show ? animateInCurve : animateOutCurve;
  float progress = 0;
  while (progress < 1) {
    // Without a curve the motion is linear: hiding from scale 1 at progress 0.25 gives 1 + (0 - 1)
    // * 0.25 = 0.75.
    const float e = curve.Empty() ? progress : curve.Evaluate(progress);
    const float s = startScale + (targetScale - startScale) * e;
    t.localScale = {s, s, s};
    _bgPanel->color = {startColor.r + (targetColor.r - startColor.r) * e, startColor.g + (targetColor.g - startColor.g) * e,
                       startColor.b + (targetColor.b - startColor.b) * e, startColor.a + (targetColor.a - startColor.a) * e};
    // Unscaled: the paused game's clock must not hold a popup half open. No duration: at once.
    progress = animateDuration > 0 ? progress + time().unscaledDeltaTime() / animateDuration : 1.0f;
    // The end values come from FinishPanel, so a curve that does not finish exactly at 1 still
    // ends at the right scale and colour.
    if (progress >= 1) break;
    co_await engine::NextFrame{};
  }
  FinishPanel(show);
}

void PopupManager::FinishPanel(bool show) {
  const float s = show ? 1.0f : 0.0f;
  _display->transform().localScale = {s, s, s};
  _bgPanel->color = show ? targetPanelColor : SetAlpha(targetPanelColor, 0);
  _bgPanel->SetEnabled(show);
  _display->gameObject().SetActive(show);
  // Only a finished hide gives up the stack entry and the input; after a show both stay held for
  // the open popup.
  if (!show) {
    engine::ScreenStack::Shared().Remove(this);
    input().Release(this);
  }
}

void PopupManager::Update() {
  if (!engine::ScreenStack::Shared().Contains(this)) return;
  // The dimming panel covers the whole view, whatever the screen did since.
  const engine::Vec2 canvas = _display->CanvasSize();
  _bgPanel->size = {canvas.x * 1.1f + 20, canvas.y * 1.1f + 20};
  if (!_shown) return;
  if (input().RawPointerDown()) SetKeyFocus(-1);  // the pointer took over
  HandlePointer();
  HandleKeys();
  if (!_shown) return;
  if (input().RawKeyDown(engine::Key::Copy)) TryCopyDescription();
  // Never a modal nobody can leave: with no button that could close it, the back key does.
  if (input().RawKeyDown(engine::Key::Escape) && _currentPopup && !_currentPopup->ButtonsCanClose()) {
    HidePopup();
    return;
  }
  // The field moves while the popup grows in or the window changes: the input method's candidate
  // window follows it (the backend hears only of changes).
  if (PopupInputField* field = _display->InputField(); field && field->Focused() && _currentPopup) {
    engine::TextInput::Start(_display->ScreenRectOf(field->WorldRect()), _currentPopup->InputKeyboardType);
  }
}

void PopupManager::SetKeyFocus(int button) {
  if (_keyFocus == button) return;
  // The pressed look is the highlight: a key press shows what Enter will press.
  if (PopupButtonDisplay* v = _keyFocus >= 0 ? _display->ButtonView(_keyFocus) : nullptr) v->SetPressed(false);
  _keyFocus = button;
  if (PopupButtonDisplay* v = _keyFocus >= 0 ? _display->ButtonView(_keyFocus) : nullptr) v->SetPressed(true);
}

void PopupManager::HandleKeys() {
  const engine::Input& in = input();
  const int count = _currentPopup ? std::min(static_cast<int>(_currentPopup->Buttons.size()), _display->ButtonViewCount()) : 0;
  if (count == 0) return;
  const PopupInputField* field = _display->InputField();
  const bool typing = field && field->Focused();
  int step = 0;
  if (in.RawKeyDown(engine::Key::Left) || in.RawKeyDown(engine::Key::Up)) step = -1;
  if (in.RawKeyDown(engine::Key::Right) || in.RawKeyDown(engine::Key::Down)) step = 1;
  const bool press = in.RawKeyDown(engine::Key::Enter) || (!typing && in.RawKeyDown(engine::Key::Space));
  if (step == 0 && !press) return;
  if (_keyFocus < 0 || _keyFocus >= count) {
    // The first key only shows the highlight, on the first button.
    SetKeyFocus(0);
    return;
  }
  if (step != 0) {
    SetKeyFocus((_keyFocus + step + count) % count);
    return;
  }
  if (Animating()) return;  // as a tap: not while the panel grows in or leaves
  const int pressed = _keyFocus;
  SetKeyFocus(-1);
  ClickPopupButton(pressed);
}

void PopupManager::HandlePointer() {
  const engine::Input& in = input();
  if (!in.RawPointerDown() && !in.RawPointerUp()) return;
  const engine::Vec2 screen = in.PointerPosition();
  const engine::Vec2 world = scene().camera().ScreenToWorldPoint(screen);
  PopupDisplay& d = *_display;
  // Down is handled before up, and not as an alternative to it, so a press that starts and ends
  // within one frame still clicks.
  if (in.RawPointerDown()) {
    // A button wins over the input field, and the field over the background, so swipes and long
    // presses start only on free background.
    _pressedButton = d.ButtonAt(world);
    _pressOnDescription = false;
    if (_pressedButton >= 0) {
      if (PopupButtonDisplay* v = d.ButtonView(_pressedButton)) v->SetPressed(true);
    } else if (d.InputField() && d.InputField()->Contains(world)) {
      SelectInputField();
    } else if (d.BackgroundContains(world)) {
      _pressOnDescription = d.DescriptionContains(world);
      (d.OnLeftHalf(world) ? codeButtonInternal : codeButtonPublic).OnPointerDown(screen);
      longPressCode.OnPointerDown(time().time());
    }
  }
  if (in.RawPointerUp()) {
    // Noted before the releases are passed on: these tell on which half the press began, and so
    // whose swipe list to read, even if the pointer ended on the other half.
    const bool internalPress = codeButtonInternal.InPress(), publicPress = codeButtonPublic.InPress();
    codeButtonInternal.OnPointerUp(screen);
    codeButtonPublic.OnPointerUp(screen);
    if (longPressCode.InPress()) longPressCode.OnPointerUp(time().time());
    // A tap (no swipe) on the body presses its link there, else copies a copyable body.
    if (_pressOnDescription && d.DescriptionContains(world)) {
      const auto& swipes = internalPress ? codeButtonInternal.pastSwipes : codeButtonPublic.pastSwipes;
      // A step of {0, 0} is a press that did not move far enough to be a swipe; after {0, 1}, for
      // instance, neither link nor copy is tried.
      const bool tap = (internalPress || publicPress) && !swipes.empty() && swipes.back() == SwipeStep{0, 0};
      if (tap && !d.Hyperlinks()->Click(world, _currentPopup.get())) TryCopyDescription();
    }
    _pressOnDescription = false;
    const int pressed = _pressedButton;
    // Cleared before the click, because the click may show another popup, which sets up its own
    // press state.
    _pressedButton = -1;
    if (pressed >= 0) {
      if (PopupButtonDisplay* v = d.ButtonView(pressed)) v->SetPressed(false);
      // Releasing away from the button cancels the click, though the button still loses its
      // pressed look.
      if (d.ButtonAt(world) == pressed) ClickPopupButton(pressed);
    }
  }
}

void PopupManager::ClickPopupButton(int buttonIndex) {
  if (!InPopup() || !_shown || !_currentPopup) return;
  if (buttonIndex < 0 || static_cast<size_t>(buttonIndex) >= _currentPopup->Buttons.size()) return;
  const std::shared_ptr<Popup> pressed = _currentPopup;
  const PopupButtonData button = pressed->Buttons[static_cast<size_t>(buttonIndex)];  // events may change the popup
  const uint64_t shows = _showCount;
  button.PressButton(buttonIndex);
  EngineHelpers::Haptics::PlayHaptic(EngineHelpers::HapticType::Medium);
  if (popupClick) {
    popupClick->PlayNext();
  } else {
    EngineHelpers::SoundManager::PlayButtonSound();
  }
  // A popup the events showed stays up, even the pressed one shown again (a retry, its field cleared).
  if (button.PersistsPopup || (button.GoToNewPopup && button.NewPopup) || _showCount != shows || !_shown) return;
  if (codeButtonInternal.CheckPasscode()) {
    // The developer popups are built by the helpers from the SDK's state; they register these.
    Helpers::QIVFunctionCaller::CallMethod(Helpers::QIVFunctionEnums::QIVUtilities, "ShowDevModePopup", buttonIndex);
  } else {
    codeButtonInternal.ClearCodeQueue();
    if (codeButtonPublic.CheckPasscode()) {
      Helpers::QIVFunctionCaller::CallMethod(Helpers::QIVFunctionEnums::QIVUtilities, "ShowPublicDevModePopup",
                                             buttonIndex);
    } else {
      codeButtonPublic.ClearCodeQueue();
      HidePopup();
      return;
    }
  }
  codeButtonInternal.ClearCodeQueue();
  codeButtonPublic.ClearCodeQueue();
}

void PopupManager::TryCopyDescription() {
  if (!_currentPopup || !_currentPopup->DescriptionCopyable) return;
  // What the player reads, not the asset's tokens and markup.
  engine::Clipboard::SetText(PopupTokens::Shown(_currentPopup->Description, _currentPopup->HasVariableReplacement));
}

void PopupManager::SelectInputField() {
  EngineHelpers::Haptics::PlayHaptic(EngineHelpers::HapticType::Medium);
  if (popupClick) {
    popupClick->PlayNext();
  } else {
    EngineHelpers::SoundManager::PlayButtonSound();
  }
  if (_currentPopup && _display->InputField()) {
    PopupInputField& field = *_display->InputField();
    field.Focus(_currentPopup->InputKeyboardType, _display->ScreenRectOf(field.WorldRect()));
  }
}

void PopupManager::OverrideDescription(const std::string& desc) { _display->OverrideDescription(desc); }

void PopupManager::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  if (!engine::ScreenStack::Shared().Contains(this) || !_display->gameObject().activeInHierarchy()) return;
  const engine::SpriteRenderer& bg = *_display->Background();
  const engine::Vec2 half = bg.size * 0.5f;
  const engine::Transform& t = bg.transform();
  const engine::Vec2 a = t.TransformPoint({-half.x, -half.y}), b = t.TransformPoint({half.x, half.y});
  const engine::ScreenStack::Entry* top = engine::ScreenStack::Shared().Top();
  out.push_back({"popup", _currentPopup ? _currentPopup->name : "", {std::min(a.x, b.x), std::min(a.y, b.y),
                 std::abs(b.x - a.x), std::abs(b.y - a.y)}, top && top->owner == this && !Animating()});
  if (const PopupButtonDisplay* v = _keyFocus >= 0 ? _display->ButtonView(_keyFocus) : nullptr) {
    out.push_back({"focus", "PopupButton-" + v->Text(), v->WorldRect(), true});
  }
}

}  // namespace QIV::Popups

namespace {
const engine::ProcessState::Registration kProcessStateReset{"PopupManager", engine::ResetStage::SdkHelpers,
                                                           &QIV::Popups::PopupManager::Reset};
}  // namespace
