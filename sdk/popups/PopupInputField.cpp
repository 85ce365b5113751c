/*
 * Keeps the field's committed text and redraws its label whenever something visible changes.
 * Keyboard text, pastes and SetText pass through the same filter and the same cap, then Refresh
 * builds what is shown from the text, the composition and the caret. The composition stays apart
 * from the text, so GetString does not return it. Build must run before anything can be drawn, as
 * Refresh does nothing without a label.
 */
#include "sdk/popups/PopupInputField.h"

#include <algorithm>

#include "engine/Clipboard.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Utf8.h"

namespace QIV::Popups {
namespace {
// Drops line breaks, tabs and other control characters (one-line field); keeps everything else.
std::string Printable(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes of 0x80 and above pass, so multi-byte UTF-8 characters stay whole.
    if (c < 0x20 || c == 0x7F) continue;
    out += ch;
  }
  return out;
}
}  // namespace

void PopupInputField::Build(int sortingLayer, const engine::Sprite& box) {
  if (_box) return;
  _box = &gameObject().AddComponent<engine::SpriteRenderer>(box);
  _box->drawMode = engine::SpriteDrawMode::Sliced;
  _box->sortingLayer = sortingLayer;
  engine::GameObject& label = scene().CreateObject("InputText", &transform());
  _label = &label.AddComponent<engine::TextRenderer>();
  _label->richText = false;  // what the player types is shown as typed
  _label->align = engine::TextAlign::Left;
  _label->sortingLayer = sortingLayer + 1;
}

std::string PopupInputField::GetString() { return _main && _main->_label ? _main->_text : std::string(); }

void PopupInputField::SetText(const std::string& text) {
  _text = std::string(engine::Utf8::CutToCodePoints(Printable(text), MAX_CHARS));
  Refresh();
}

void PopupInputField::Clear() {
  _text.clear();
  _shownComposition.clear();
  Refresh();
}

void PopupInputField::Insert(const std::string& utf8) {
  const size_t have = engine::Utf8::CodePointCount(_text);
  if (have >= MAX_CHARS) return;
  // Filtered before it is cut, so dropped characters use up no room: with 98 characters held, a
  // paste of 5 printable ones adds the first 2.
  _text += engine::Utf8::CutToCodePoints(Printable(utf8), MAX_CHARS - have);
  Refresh();
}

void PopupInputField::Backspace() {
  if (_text.empty()) return;
  // Steps back over UTF-8 continuation bytes to remove one whole code point: for C3 A9 it moves
  // from A9 to C3 and erases both.
  size_t end = _text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(_text[end]) & 0xC0) == 0x80) --end;
  _text.erase(end);
  Refresh();
}

void PopupInputField::Constrain() {
  if (engine::Utf8::CodePointCount(_text) <= MAX_CHARS) return;
  _text = std::string(engine::Utf8::CutToCodePoints(_text, MAX_CHARS));
  Refresh();
}

void PopupInputField::Focus(engine::KeyboardType type, const engine::Rect& screenArea) {
  _type = type;
  _focused = true;
  engine::TextInput::Start(screenArea, type);
  Refresh();
}

void PopupInputField::Unfocus() {
  if (!_focused) return;
  _focused = false;
  _shownComposition.clear();
  engine::TextInput::Stop();
  Refresh();
}

// A field hidden while focused would otherwise leave text input running.
void PopupInputField::OnDisable() { Unfocus(); }

void PopupInputField::SetSize(engine::Vec2 size, float fontSize) {
  _size = size;
  if (_box) {
    _box->size = size;
    _box->gameObject().transform().localPosition.x = 0;
  }
  if (_label) {
    _label->fontSize = fontSize;
    _label->gameObject().transform().localPosition = {-size.x / 2 + fontSize * 0.5f, 0, 0};
  }
}

engine::Rect PopupInputField::WorldRect() const {
  const engine::Vec2 a = transform().TransformPoint({-_size.x / 2, -_size.y / 2});
  const engine::Vec2 b = transform().TransformPoint({_size.x / 2, _size.y / 2});
  // Ordered by min and abs, so a mirrored transform still gives a positive size.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool PopupInputField::Contains(engine::Vec2 world) const {
  return gameObject().activeInHierarchy() && WorldRect().Contains(world);
}

void PopupInputField::Update() {
  if (!_focused) return;
  const engine::Input& in = input();
  if (!in.TextThisFrame().empty()) Insert(in.TextThisFrame());
  if (in.RawKeyDown(engine::Key::Backspace)) Backspace();
  if (in.RawKeyDown(engine::Key::Paste)) Insert(engine::Clipboard::GetText());
  if (in.Composition() != _shownComposition) {
    _shownComposition = Printable(in.Composition());
    Refresh();
  }
}

void PopupInputField::Refresh() {
  if (!_label) return;
  std::string shown = _text;
  if (_focused) {
    shown += _shownComposition;
    shown += "|";
  }
  // Long text shows its end, where the caret is.
  const size_t n = engine::Utf8::CodePointCount(shown);
  const float perChar = _label->fontSize * 0.55f;
  // An estimate from an average glyph width: at font size 40 and width 560, (560 - 40) / 22 gives
  // 23 characters, so a text of 30 loses its first 7. The floor of 1 keeps a tiny box from giving
  // a negative count.
  const size_t fits = perChar > 0 ? static_cast<size_t>(std::max(1.0f, (_size.x - _label->fontSize) / perChar)) : n;
  if (n > fits) {
    size_t skip = n - fits, at = 0;
    while (skip > 0 && at < shown.size()) {
      ++at;
      while (at < shown.size() && (static_cast<unsigned char>(shown[at]) & 0xC0) == 0x80) ++at;
      --skip;
    }
    shown = shown.substr(at);
  }
  _label->text = shown;
}

}  // namespace QIV::Popups
