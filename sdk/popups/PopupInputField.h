#pragma once
// The popup's text field: a box with the typed text, the input method's composition (shown after
// the text until it commits) and a caret while it has focus. Typed text, Backspace and Ctrl+V
// (the clipboard) edit it; line breaks and control characters are dropped. It never holds more
// than MAX_CHARS characters: what would pass the cap is not taken (see ConstrainInputFieldLength).
#include <string>

#include "engine/Component.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextInput.h"
#include "engine/TextRenderer.h"

namespace QIV::Popups {

class PopupInputField : public engine::Component {
 public:
  static constexpr size_t MAX_CHARS = 100;
  ~PopupInputField() override {
    if (_main == this) _main = nullptr;
  }

  void Build(int sortingLayer, const engine::Sprite& box);
  // The committed text ("" when the field has no label).
  static std::string GetString();
  static PopupInputField* Main() { return _main; }
  const std::string& Text() const { return _text; }
  // Replaces the text, capped.
  void SetText(const std::string& text);
  void Clear();
  // Typing as if from the keyboard (tests, paste).
  void Insert(const std::string& utf8);
  void Backspace();

  // screenArea: the box in screen pixels, where an input method puts its candidates.
  void Focus(engine::KeyboardType type, const engine::Rect& screenArea);
  void Unfocus();
  bool Focused() const { return _focused; }
  // Layout from the display (canvas units; the object's position is the box's top-left).
  void SetSize(engine::Vec2 size, float fontSize);
  engine::Vec2 Size() const { return _size; }
  bool Contains(engine::Vec2 world) const;
  engine::Rect WorldRect() const;
  engine::TextRenderer* Label() const { return _label; }
  // Cuts the text to MAX_CHARS characters at a character boundary (no notices raised).
  void Constrain();

 protected:
  void Awake() override { _main = this; }
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override {
    if (_main == this) _main = nullptr;
  }

 private:
  void Refresh();
  static inline PopupInputField* _main = nullptr;
  engine::SpriteRenderer* _box = nullptr;
  engine::TextRenderer* _label = nullptr;
  std::string _text;
  std::string _shownComposition;
  engine::Vec2 _size{1, 1};
  engine::KeyboardType _type = engine::KeyboardType::Default;
  bool _focused = false;
};

}  // namespace QIV::Popups
