#include "sdk/popups/PopupDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ImageDraw.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/Translate.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/popups/ConstrainInputFieldLength.h"
#include "sdk/popups/PopupButtonDisplay.h"
#include "sdk/popups/PopupHyperlinks.h"
#include "sdk/popups/PopupInputField.h"
#include "sdk/popups/PopupTokens.h"

namespace QIV::Popups {
namespace {
// A popup's text in the session's language: the whole text where the catalogue has it, else line
// by line (at "\n" and the assets' "[n]"), so a text built of parts ("Device access\nOn", stars
// above "Tap a star to rate.") is translated part by part.
std::string Shown(const std::string& text) {
  const char* whole = engine::tr(text.c_str());
  if (whole != text.c_str()) return whole;
  std::string out;
  size_t at = 0;
  for (;;) {
    const size_t br = text.find('\n', at), tag = text.find("[n]", at);
    const size_t end = std::min(br, tag);
    if (end == std::string::npos) break;
    out += engine::tr(text.substr(at, end - at).c_str());
    const size_t width = end == br ? 1 : 3;
    out += text.substr(end, width);
    at = end + width;
  }
  if (at == 0) return text;
  return out + engine::tr(text.substr(at).c_str());
}
constexpr int kBackgroundLayer = PopupDisplay::SORTING_LAYER + 1;
constexpr int kContentLayer = PopupDisplay::SORTING_LAYER + 2;
constexpr int kTextLayer = PopupDisplay::SORTING_LAYER + 4;

// A white rounded panel that slices to any size; the pieces tint it. Corners of 28 canvas units.
engine::Sprite PanelSprite() {
  static engine::TextureId texture = 0;
  // One texture serves all callers; it is made again if the engine no longer knows the stored id.
  if (!engine::Textures::Get(texture)) {
    texture = engine::Textures::Create(engine::ImageDraw::RoundedRect(96, 96, 28, engine::Color::White()));
  }
  engine::Sprite s{texture, {0, 0, 96, 96}, {0.5f, 0.5f}, 1};
  // The border of 32 is wider than the corner radius of 28, so the curve stays out of the
  // stretched middle.
  s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 32;
  return s;
}

// Sorts two opposite corners into a rectangle with a non-negative size, whichever way round they
// come.
engine::Rect Bounds(engine::Vec2 a, engine::Vec2 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
}  // namespace

void PopupDisplay::InitializeDisplay(engine::Transform& canvas) {
  _canvas = &canvas;
  // A later call only swaps the canvas. _background also tells the other methods that everything
  // is built, since they use the title, description, divider and input field without further
  // checks; pieces added here must exist before this method ends.
  if (_background) return;
  _panel = PanelSprite();
  engine::Scene& s = scene();
  _resizer = &s.CreateObject("PopupResizer", &transform()).transform();
  engine::GameObject& bg = s.CreateObject("PopupBackground", _resizer);
  _background = &bg.AddComponent<engine::SpriteRenderer>(_panel);
  _background->drawMode = engine::SpriteDrawMode::Sliced;
  _background->sortingLayer = kBackgroundLayer;
  _infoHolder = &s.CreateObject("PopupInfoHolder", _resizer).transform();

  _title = &s.CreateObject("PopupTitle", _infoHolder).AddComponent<engine::TextRenderer>();
  _title->verticalAlign = engine::TextVAlign::Top;
  _title->sortingLayer = kTextLayer;
  _description = &s.CreateObject("PopupDescription", _infoHolder).AddComponent<engine::TextRenderer>();
  _description->verticalAlign = engine::TextVAlign::Top;
  _description->sortingLayer = kTextLayer;
  _description->lineSpacing = 1.1f;
  _hyperlinks = &_description->gameObject().AddComponent<PopupHyperlinks>();
  _hyperlinks->textBox = _description;

  engine::GameObject& field = s.CreateObject("PopupInputField", _infoHolder);
  _inputField = &field.AddComponent<PopupInputField>();
  _inputField->Build(kContentLayer, _panel);
  field.AddComponent<ConstrainInputFieldLength>().field = _inputField;
  // The field and the divider start hidden; UpdateDisplay turns them on for a popup that needs
  // them.
  field.SetActive(false);

  engine::GameObject& divider = s.CreateObject("PopupDivider", _infoHolder);
  _divider = &divider.AddComponent<engine::SpriteRenderer>(_panel);
  _divider->drawMode = engine::SpriteDrawMode::Sliced;
  _divider->sortingLayer = kContentLayer;
  divider.SetActive(false);

  EnsureButtonViews(DEFAULT_BUTTON_VIEWS);
  UpdateDefaultDisplaySettings();
}

// Views are pooled: the list grows to the largest button count seen and is not cut back. A view
// made late, for a popup with more buttons than before, takes the current settings here because
// the last settings pass did not reach it. It stays hidden until LayoutButtons places it.
void PopupDisplay::EnsureButtonViews(size_t count) {
  while (_buttonDisplays.size() < count) {
    engine::GameObject& o =
        scene().CreateObject("PopupButton" + std::to_string(_buttonDisplays.size()), _infoHolder);
    auto& view = o.AddComponent<PopupButtonDisplay>();
    view.index = static_cast<int>(_buttonDisplays.size());
    view.Build(kContentLayer + 1);
    view.SetSprite(displaySettings.ButtonSprite.Valid() ? displaySettings.ButtonSprite : _panel);
    view.SetColor(displaySettings.ButtonColor);
    view.SetTextColor(displaySettings.DefaultButtonFontColor);
    view.SetFont(displaySettings.DefaultFont);
    o.SetActive(false);
    _buttonDisplays.push_back(&view);
  }
}

PopupButtonDisplay* PopupDisplay::ButtonView(int i) const {
  return i >= 0 && static_cast<size_t>(i) < _buttonDisplays.size() ? _buttonDisplays[static_cast<size_t>(i)] : nullptr;
}

void PopupDisplay::SetDisplaySettings(const PopupDisplaySettings& settings) {
  displaySettings = settings;
  UpdateDefaultDisplaySettings();
}

void PopupDisplay::UpdateDefaultDisplaySettings() {
  // Settings given before the pieces exist are kept in displaySettings and applied at the end of
  // InitializeDisplay.
  if (!_background) return;
  const PopupDisplaySettings& d = displaySettings;
  _background->sprite = d.BackgroundSprite.Valid() ? d.BackgroundSprite : _panel;
  _background->color = d.BackgroundColor;
  // The title in the bold face of the font (the engine's bold one by default).
  _title->font = d.DefaultFont ? d.DefaultFont : engine::Fonts::DefaultBold();
  _title->boldFont = _title->font;
  _title->color = d.DefaultFontColor;
  // A font id of 0 means unset, so the override wins only when it has been given.
  _description->font = d.OverrideDescriptionFont ? d.OverrideDescriptionFont : d.DefaultFont;
  _description->color = d.DefaultFontColor;
  _divider->color = d.DividerColor;
  if (_inputField->Label()) _inputField->Label()->color = d.DefaultFontColor;
  if (auto* box = _inputField->gameObject().GetComponent<engine::SpriteRenderer>()) box->color = d.InputFieldColor;
  for (PopupButtonDisplay* b : _buttonDisplays) {
    b->SetSprite(d.ButtonSprite.Valid() ? d.ButtonSprite : _panel);
    b->SetColor(d.ButtonColor);
    b->SetTextColor(d.DefaultButtonFontColor);
    b->SetFont(d.DefaultFont);
  }
}

// The popup is swapped before the layout, which reads it from _displayedPopup. The input field is
// cleared last, so text typed into the previous popup does not carry over. A null popup lays out
// as an empty one.
void PopupDisplay::ShowPopup(std::shared_ptr<Popup> popup) {
  _displayedPopup = std::move(popup);
  UpdateDefaultDisplaySettings();
  UpdateDisplay();
  ClearInputField();
}

void PopupDisplay::ClearInputField() {
  if (_inputField) _inputField->Clear();
}

std::string PopupDisplay::InputString() const { return _inputField ? _inputField->Text() : std::string(); }

void PopupDisplay::SetDescription(const std::string& desc) {
  const bool replace = _displayedPopup && _displayedPopup->HasVariableReplacement;
  std::string shown = PopupTokens::Apply(Shown(desc), replace);
  if (_description->text != shown) _description->text = std::move(shown);
}

// Writes into the shared Popup object itself, so the new text remains when the popup is shown
// again and is seen by its other holders. The next layout puts it on screen.
void PopupDisplay::OverrideDescription(const std::string& desc) {
  if (_displayedPopup) _displayedPopup->Description = desc;
}

// Pairs with Forget in OnDestroy, so the manager is not left with a pointer to a destroyed
// display.
void PopupDisplay::Awake() { EngineHelpers::AspectRatioManager::Register(this, true); }

void PopupDisplay::OnDestroy() { EngineHelpers::AspectRatioManager::Forget(this); }

void PopupDisplay::UpdateAspectRatio(bool) {
  if (_displayedPopup) UpdateDisplay();
}

// Laying out every frame means that edits to the popup's data or a changed safe area need no
// notification.
void PopupDisplay::LateUpdate() {
  if (_displayedPopup) UpdateDisplay();
}

void PopupDisplay::UpdateCanvas() {
  const engine::Camera& cam = scene().camera();
  const engine::Rect& safe = scene().screen().safeArea;
  const engine::Vec2 low = cam.ScreenToWorldPoint({safe.x, safe.y});
  const engine::Vec2 high = cam.ScreenToWorldPoint({safe.x + safe.width, safe.y + safe.height});
  const float aspect = std::max(0.05f, safe.height > 0 ? safe.width / safe.height : cam.Aspect());
  const float viewHeight = std::max(1e-3f, high.y - low.y);
  // A short screen gets a shorter canvas, so body text keeps about 13 pixels (a 400-pixel window
  // would otherwise draw it at 11, and smaller still once a long popup is shrunk to fit).
  const float shortest = std::min(MIN_CANVAS_HEIGHT, std::max(MIN_SHORT_CANVAS_HEIGHT, safe.height * MAX_UNITS_PER_PIXEL));
  const float canvasHeight = std::max(CANVAS_WIDTH / aspect, shortest);
  _canvasSize = {canvasHeight * aspect, canvasHeight};
  // In the layout's terms: W = 800 / sx and the height 800 / sx / A / sy with sy = 1.
  _aspectScale = {CANVAS_WIDTH / _canvasSize.x, 1};
  if (_canvas) {
    const float k = viewHeight / canvasHeight;
    _canvas->localPosition = {(low.x + high.x) / 2, (low.y + high.y) / 2, 0};
    _canvas->localScale = {k, k, 1};
  }
}

float PopupDisplay::LayoutTitle(float width) {
  const PopupDisplaySettings& d = displaySettings;
  // Wrapping is switched off first, so that the measurement gives the width of the title on one
  // line.
  _title->maxWidth = 0;
  _title->fontSize = std::max(1.0f, d.TitleFontSize.y);
  // Auto-size: the largest size in the range that fits the box on one line, else the smallest,
  // wrapped.
  const float natural = _title->PreferredSize().x;
  if (natural > width && natural > 0) {
    const float minSize = std::max(1.0f, std::min(d.TitleFontSize.x, d.TitleFontSize.y));
    // Scales the size by the overflow and takes 2% more off as a margin: a title 1000 wide at size
    // 60 in a box of 700 becomes 60 * 0.7 * 0.98 = 41.16. If the minimum size is larger than that
    // and the text still does not fit, it wraps.
    _title->fontSize = std::max(minSize, _title->fontSize * width / natural * 0.98f);
    if (_title->PreferredSize().x > width) _title->maxWidth = width;
  }
  return _title->PreferredSize().y;
}

// Title, body, input field, divider and buttons at width W, top down; the height they take.
float PopupDisplay::LayOut(const Popup& popup, float W) {
  const PopupDisplaySettings& d = displaySettings;
  const Popup* p = &popup;
  const float textWidth = std::max(1.0f, W - 2 * d.DescriptionXPadding);
  float y = 0;

  const bool hasTitle = !p->Title.empty();
  _title->gameObject().SetActive(hasTitle);
  if (hasTitle) {
    // Popup assets keep their English texts (events and saves compare them); the player reads them
    // in the session's language.
    if (std::string shown = Shown(p->Title); _title->text != shown) _title->text = std::move(shown);
    _title->gameObject().transform().localPosition = {0, 0, 0};
    y = d.TitlePadding + LayoutTitle(textWidth);
  }

  const bool hasDescription = !p->Description.empty();
  _description->gameObject().SetActive(hasDescription);
  if (hasDescription) {
    SetDescription(p->Description);
    _description->fontSize = std::max(1.0f, d.DescriptionFontSizeMult * (hasTitle ? _title->fontSize : d.TitleFontSize.y));
    _description->maxWidth = textWidth;
    _description->gameObject().transform().localPosition = {0, -y, 0};
    const float h = _description->PreferredSize().y;
    _descriptionRect = {-textWidth / 2, -y - h, textWidth, h};
    y += d.DescriptionYPadding + h;
  } else {
    _descriptionRect = {};
  }

  engine::GameObject& field = _inputField->gameObject();
  if (p->IncludeInputField) {
    y += d.InputFieldYPadding.x;
    if (!field.activeSelf()) field.SetActive(true);
    const float h = d.InputFieldYHeight * (p->LargeInputField ? 1.5f : 1.0f);
    field.transform().localPosition = {0, -y - h / 2, 0};
    _inputField->SetSize({textWidth, h}, std::max(1.0f, d.DescriptionFontSizeMult * d.TitleFontSize.y));
    if (p->LargeInputField) y += d.InputFieldYHeight / 2;
    y += d.InputFieldYPadding.y;
  } else if (field.activeSelf()) {
    field.SetActive(false);
  }

  const bool divider = (hasTitle || hasDescription) && !p->Buttons.empty();
  _divider->gameObject().SetActive(divider);
  if (divider) {
    y += d.DividerYPadding;
    _divider->gameObject().transform().localPosition = {0, -y - d.DividerYHeight / 2, 0};
    _divider->size = {std::max(1.0f, W - 2 * d.DividerXPadding), std::max(0.5f, d.DividerYHeight)};
    y += d.DividerYPadding + d.DividerYHeight;
  }

  y = LayoutButtons(y, W);
  return y;
}

void PopupDisplay::UpdateDisplay() {
  if (!_background) return;
  const PopupDisplaySettings& d = displaySettings;
  UpdateCanvas();
  _resizer->localScale = {1, 1, 1};
  // Measured at the final size too: a popup about to grow in has no scale yet, and measuring at
  // "no scale" would rasterise its glyphs at the largest size there is.
  SetRasterScale(_canvas ? _canvas->localScale.x : 0);
  const Popup* p = _displayedPopup.get();
  static const Popup kNone;
  if (!p) p = &kNone;
  float W = std::max(1.0f, std::min(CANVAS_WIDTH / _aspectScale.x - 2 * d.XPadding, d.PopupMaxSize.x));
  const float H = std::max(1.0f, std::min(_canvasSize.y / _aspectScale.y - 2 * d.YPadding, d.PopupMaxSize.y));
  const float limit = std::min(H, _canvasSize.y);
  float y = LayOut(*p, W);
  // Too tall for a short, wide screen: the text wraps wider (up to a readable line length) before
  // the whole popup is shrunk, which on a landscape window made long texts unreadably small.
  const float widest = std::min(_canvasSize.x - 2 * d.XPadding, MAX_WRAP_WIDTH);
  for (int tries = 0; tries < 3 && y + 2 * d.InfoYPadding > limit && W < widest; ++tries) {
    W = std::min(widest, W * std::max(1.25f, (y + 2 * d.InfoYPadding) / limit));
    y = LayOut(*p, W);
  }

  _infoHolder->localPosition = {0, y / 2, 0};
  const float B = y + 2 * d.InfoYPadding;
  _contentHeight = B;
  if (B > limit && B > 0) {
    const float k = limit / B;
    _resizer->localScale = {k, k, 1};
  }
  _backgroundSize = {W, B};
  _background->size = _backgroundSize;
  // Text rasterises at the popup's final size while the show animation grows it.
  SetRasterScale(_canvas ? _canvas->localScale.x * _resizer->localScale.x : 0);
}

// Each text of the popup gets its scale here, so a new text piece has to be added to this list.
void PopupDisplay::SetRasterScale(float scale) {
  _title->rasterScale = scale;
  _description->rasterScale = scale;
  if (_inputField->Label()) _inputField->Label()->rasterScale = scale;
  for (PopupButtonDisplay* b : _buttonDisplays) {
    if (b->Label()) b->Label()->rasterScale = scale;
  }
}

// Requests the printable ASCII glyphs ahead of time at the sizes a popup is likely to use, so the
// first one shown has less to rasterise. The title is covered at both ends of its auto-size range,
// not at the sizes between.
void PopupDisplay::WarmGlyphs() {
  if (!_background) return;
  UpdateCanvas();
  const float k = _canvas ? _canvas->localScale.x : 1;
  const float ppu = scene().camera().PixelsPerUnit();
  const PopupDisplaySettings& d = displaySettings;
  const float title = d.TitleFontSize.y, body = d.DescriptionFontSizeMult * d.TitleFontSize.y;
  const struct {
    engine::FontId font;
    float size;
  } faces[] = {{_title->font, title},
               {_title->font, std::min(d.TitleFontSize.x, title)},
               {_description->font, body},
               {d.DefaultFont, d.ButtonYSize * 0.42f}};
  for (const auto& f : faces) {
    const engine::FontId font = f.font ? f.font : engine::Fonts::DefaultRegular();
    // Canvas units times k give world units, and times ppu give pixels: size 50 with k 0.01 and
    // 100 pixels per unit is 50 pixels.
    const int px = engine::TextRenderer::RasterSize(f.size * ppu * k);
    for (uint32_t c = 32; c < 127; ++c) engine::Fonts::Glyph(font, px, c);
  }
}

float PopupDisplay::LayoutButtons(float y, float W) {
  const PopupDisplaySettings& d = displaySettings;
  const Popup* p = _displayedPopup.get();
  const size_t n = p ? p->Buttons.size() : 0;
  EnsureButtonViews(n);
  for (size_t i = n; i < _buttonDisplays.size(); ++i) {
    if (_buttonDisplays[i]->gameObject().activeSelf()) _buttonDisplays[i]->gameObject().SetActive(false);
  }
  const float rowWidth = std::max(1.0f, std::min(W - 2 * d.ButtonPadding.x, d.ButtonMaxXSize));
  const float labelSize = std::max(1.0f, d.ButtonYSize * 0.42f);
  auto place = [&](size_t i, float x, float width) {
    PopupButtonDisplay& b = *_buttonDisplays[i];
    if (!b.gameObject().activeSelf()) b.gameObject().SetActive(true);
    b.SetText(Shown(p->Buttons[i].ButtonText));
    b.SetFontSize(labelSize);
    b.SetSize({width, d.ButtonYSize});
    b.transform().localPosition = {x, -y - d.ButtonYSize / 2, 0};
  };
  if (!p || !p->Include2ButtonsPerRow) {
    for (size_t i = 0; i < n; ++i) {
      place(i, 0, rowWidth);
      y += d.ButtonYSize + d.ButtonPadding.y;
    }
    return y;
  }
  const float w = std::max(1.0f, (rowWidth - d.HorizontalButtonPadding) / 2);
  const float offset = (w + d.HorizontalButtonPadding) / 2;
  for (size_t i = 0; i < n; ++i) {
    if (i % 2 == 0 && i + 1 == n) {
      place(i, 0, rowWidth);  // an odd last button: its own full row
      y += d.ButtonYSize + d.ButtonPadding.y;
    } else {
      place(i, i % 2 == 0 ? -offset : offset, w);
      if (i % 2 == 1) y += d.ButtonYSize + d.ButtonPadding.y;
    }
  }
  return y;
}

float PopupDisplay::ResizerScale() const { return _resizer ? _resizer->localScale.x : 1; }

int PopupDisplay::ButtonAt(engine::Vec2 world) const {
  if (!_displayedPopup) return -1;
  // The popup's button list may have grown since the last layout, so the search stops at the views
  // that exist.
  const size_t n = std::min(_displayedPopup->Buttons.size(), _buttonDisplays.size());
  for (size_t i = 0; i < n; ++i) {
    if (_buttonDisplays[i]->Contains(world)) return static_cast<int>(i);
  }
  return -1;
}

bool PopupDisplay::DescriptionContains(engine::Vec2 world) const {
  if (!_description || !_description->gameObject().activeInHierarchy() || _descriptionRect.width <= 0) return false;
  // Converting the point into the holder's space accounts for the canvas scale, the shrink and the
  // centring together.
  const engine::Vec2 local = _infoHolder->InverseTransformPoint(world);
  return _descriptionRect.Contains(local);
}

bool PopupDisplay::BackgroundContains(engine::Vec2 world) const {
  if (!gameObject().activeInHierarchy() || !_background) return false;
  // _backgroundSize is unscaled, so the point is taken into the resizer's space, where a shrunk
  // popup has its full size again.
  const engine::Vec2 local = _resizer->InverseTransformPoint(world);
  return std::abs(local.x) <= _backgroundSize.x / 2 && std::abs(local.y) <= _backgroundSize.y / 2;
}

// Left of the popup's own centre, not the screen's. The resizer must exist, so InitializeDisplay
// has to have run.
bool PopupDisplay::OnLeftHalf(engine::Vec2 world) const { return _resizer->InverseTransformPoint(world).x < 0; }

engine::Rect PopupDisplay::ScreenRectOf(const engine::Rect& world) const {
  const engine::Camera& cam = scene().camera();
  // Sorted by Bounds, so the result does not depend on which way the screen axes run.
  return Bounds(cam.WorldToScreenPoint({world.x, world.y}), cam.WorldToScreenPoint({world.XMax(), world.YMax()}));
}

}  // namespace QIV::Popups
