#pragma once
// One button view of the popup: a sliced image and a label, sized by the display's layout. The
// display presses it (Contains) and it reports itself to test drivers as "button PopupButton-LABEL".
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/LayoutReporter.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"

namespace QIV::Popups {

class PopupButtonDisplay : public engine::Component, public engine::LayoutReporter {
 public:
  PopupButtonDisplay() { SetReceivesFrameCalls(false); }
  // Builds the image and label under this object; the display calls it once per view.
  void Build(int sortingLayer);

  void SetText(const std::string& text);
  void SetSprite(const engine::Sprite& sprite);
  void SetColor(const engine::Color& color);
  void SetTextColor(const engine::Color& color);
  void SetFont(engine::FontId font);
  void SetFontSize(float size);
  // Size in the canvas's units; the object's position is the button's centre.
  void SetSize(engine::Vec2 size);
  engine::Vec2 Size() const { return _size; }
  // Pressed look while the pointer holds it.
  void SetPressed(bool pressed);
  // Whether a world point lies on the button (its object active).
  bool Contains(engine::Vec2 world) const;
  engine::Rect WorldRect() const;
  const std::string& Text() const { return _label ? _label->text : _empty; }
  engine::SpriteRenderer* Image() const { return _image; }
  engine::TextRenderer* Label() const { return _label; }
  int index = 0;

  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;

 private:
  engine::SpriteRenderer* _image = nullptr;
  engine::TextRenderer* _label = nullptr;
  engine::Vec2 _size{1, 1};
  engine::Color _color = engine::Color::White();
  bool _pressed = false;
  std::string _empty;
};

}  // namespace QIV::Popups
