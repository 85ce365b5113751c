#pragma once
// The one view that renders the current popup: background, title, body, optional input field,
// divider and a pool of button views, laid out again every frame (so a changed label, body or
// screen shows at once) and at every screen fit (it registers with the aspect-ratio manager's late
// list). It sits on the popup canvas, which covers the screen's safe area (inside notches and home
// indicators): 800 canvas units across a portrait one, at least 1200 tall on a wide one.
//
// Layout (y grows downwards from the top of the content): title, body, input field, divider when
// there is text above buttons, then buttons one per row or two per row (an odd last button gets a
// row of its own). The content is centred; content taller than the screen allows is scaled down
// to fit instead of running past the background.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "sdk/popups/Popup.h"
#include "sdk/popups/PopupCodeButton.h"
#include "sdk/popups/PopupDisplaySettings.h"
#include "sdk/enginehelpers/aspectratio/IAspectRatioChanger.h"

namespace QIV::Popups {

class PopupButtonDisplay;
class PopupHyperlinks;
class PopupInputField;

class PopupDisplay : public engine::Component, public EngineHelpers::IAspectRatioChanger {
 public:
  static constexpr float CANVAS_WIDTH = 800;
  static constexpr float MIN_CANVAS_HEIGHT = 1200;
  static constexpr float MAX_UNITS_PER_PIXEL = 2.5f, MIN_SHORT_CANVAS_HEIGHT = 600;
  // The widest a popup grows to fit a long text on a short screen (about 90 characters a line).
  static constexpr float MAX_WRAP_WIDTH = 1800;
  static constexpr int SORTING_LAYER = 100;  // over every screen of the game
  static constexpr int DEFAULT_BUTTON_VIEWS = 14;

  PopupDisplaySettings displaySettings;

  // Builds the views under this object (once); `canvas` is the parent that follows the camera.
  void InitializeDisplay(engine::Transform& canvas);
  void SetDisplaySettings(const PopupDisplaySettings& settings);
  void UpdateDefaultDisplaySettings();
  void UpdateDisplay();
  void UpdateAspectRatio(bool isTablet) override;
  void ShowPopup(std::shared_ptr<Popup> popup);
  void ClearInputField();
  void SetDescription(const std::string& desc);
  void OverrideDescription(const std::string& desc);
  std::string InputString() const;

  // Hit tests in world points, against what the last layout placed.
  int ButtonAt(engine::Vec2 world) const;
  bool DescriptionContains(engine::Vec2 world) const;
  bool BackgroundContains(engine::Vec2 world) const;
  // Which half of the background the point is on: the internal code (left) or the public one.
  bool OnLeftHalf(engine::Vec2 world) const;
  PopupInputField* InputField() const { return _inputField; }
  PopupHyperlinks* Hyperlinks() const { return _hyperlinks; }
  PopupButtonDisplay* ButtonView(int i) const;
  int ButtonViewCount() const { return static_cast<int>(_buttonDisplays.size()); }
  engine::TextRenderer* TitleBox() const { return _title; }
  engine::TextRenderer* DescriptionBox() const { return _description; }
  engine::SpriteRenderer* Background() const { return _background; }
  engine::SpriteRenderer* Divider() const { return _divider; }
  // The content height of the last layout (canvas units, before fitting) and the fitting scale.
  float ContentHeight() const { return _contentHeight; }
  float ResizerScale() const;
  // The canvas's visible size in its own units.
  engine::Vec2 CanvasSize() const { return _canvasSize; }
  engine::Transform* Canvas() const { return _canvas; }
  // The screen rectangle (pixels) of a world rectangle.
  engine::Rect ScreenRectOf(const engine::Rect& world) const;
  // Rasterises the printable ASCII glyphs at the sizes popups draw on this screen, so the first
  // popup shown does not pay for them in its frame.
  void WarmGlyphs();

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void UpdateCanvas();
  void SetRasterScale(float scale);
  void EnsureButtonViews(size_t count);
  float LayoutTitle(float width);
  float LayoutButtons(float y, float width);
  float LayOut(const Popup& popup, float W);

  std::shared_ptr<Popup> _displayedPopup;
  engine::Transform* _canvas = nullptr;
  engine::Transform* _resizer = nullptr;
  engine::Transform* _infoHolder = nullptr;
  engine::SpriteRenderer* _background = nullptr;
  engine::TextRenderer* _title = nullptr;
  engine::TextRenderer* _description = nullptr;
  engine::SpriteRenderer* _divider = nullptr;
  PopupInputField* _inputField = nullptr;
  PopupHyperlinks* _hyperlinks = nullptr;
  std::vector<PopupButtonDisplay*> _buttonDisplays;
  engine::Sprite _panel;
  engine::Vec2 _canvasSize{CANVAS_WIDTH, MIN_CANVAS_HEIGHT};
  engine::Vec2 _aspectScale{1, 1};  // the screen-fitting scale (sx, sy) of the layout formulas
  float _contentHeight = 0;
  engine::Rect _descriptionRect;  // info-holder units
  engine::Vec2 _backgroundSize;
};

}  // namespace QIV::Popups
