/*
 * Draws one button as a tinted sliced image with a text child, and answers hit tests from the same
 * size that the layout sets. Build has to come first: until then the setters for text, sprite and
 * font change nothing, while size, colour and pressed state are still remembered.
 */
#include "sdk/popups/PopupButtonDisplay.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace QIV::Popups {

void PopupButtonDisplay::Build(int sortingLayer) {
  // A second call keeps the existing pieces, so no duplicate renderers are added.
  if (_image) return;
  _image = &gameObject().AddComponent<engine::SpriteRenderer>();
  _image->drawMode = engine::SpriteDrawMode::Sliced;
  _image->sortingLayer = sortingLayer;
  engine::GameObject& label = scene().CreateObject("Label", &transform());
  _label = &label.AddComponent<engine::TextRenderer>();
  _label->sortingLayer = sortingLayer + 1;
  _label->richText = true;
}

void PopupButtonDisplay::SetText(const std::string& text) {
  if (_label && _label->text != text) _label->text = text;
}
void PopupButtonDisplay::SetSprite(const engine::Sprite& sprite) {
  if (_image) _image->sprite = sprite;
}
void PopupButtonDisplay::SetColor(const engine::Color& color) {
  _color = color;
  // Goes through SetPressed so that recolouring a held button keeps it dark.
  SetPressed(_pressed);
}
void PopupButtonDisplay::SetTextColor(const engine::Color& color) {
  if (_label) _label->color = color;
}
void PopupButtonDisplay::SetFont(engine::FontId font) {
  if (_label) _label->font = font;
}
void PopupButtonDisplay::SetFontSize(float size) {
  if (_label) _label->fontSize = size;
}

void PopupButtonDisplay::SetSize(engine::Vec2 size) {
  _size = size;
  if (_image) _image->size = size;
  // The label keeps inside the button with a margin; long labels wrap.
  if (_label) _label->maxWidth = std::max(1.0f, size.x - size.y * 0.4f);
}

void PopupButtonDisplay::SetPressed(bool pressed) {
  _pressed = pressed;
  if (!_image) return;
  // Darkens the stored base colour, not the shown one, so repeated presses do not add up; alpha
  // stays as it is.
  const float k = pressed ? 0.82f : 1.0f;
  _image->color = {_color.r * k, _color.g * k, _color.b * k, _color.a};
}

engine::Rect PopupButtonDisplay::WorldRect() const {
  const engine::Transform& t = transform();
  // Two opposite corners, sorted below so that a mirrored scale still gives a positive size.
  const engine::Vec2 a = t.TransformPoint({-_size.x / 2, -_size.y / 2});
  const engine::Vec2 b = t.TransformPoint({_size.x / 2, _size.y / 2});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool PopupButtonDisplay::Contains(engine::Vec2 world) const {
  if (!gameObject().activeInHierarchy()) return false;
  return WorldRect().Contains(world);
}

void PopupButtonDisplay::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  const engine::Rect r = WorldRect();
  // A button scaled to almost nothing, as at the start of a grow animation, is not reported.
  if (r.width <= 1e-3f || r.height <= 1e-3f) return;
  out.push_back({"button", "PopupButton-" + Text(), r, true});
}

}  // namespace QIV::Popups
