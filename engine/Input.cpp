#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::PushPointerDown(Vec2 screen) { _queue.push_back({Kind::Down, screen}); }
void Input::PushPointerMove(Vec2 screen) { _queue.push_back({Kind::Move, screen}); }
void Input::PushPointerUp(Vec2 screen) { _queue.push_back({Kind::Up, screen}); }
void Input::PushKeyDown(Key key) { _keysQueued.push_back(key); }

void Input::PushText(const std::string& utf8) {
  if (_textQueued.size() + utf8.size() > MAX_TEXT_PER_FRAME) return;
  _textQueued += utf8;
}

void Input::PushComposition(const std::string& utf8, int cursor) {
  _compositionNext = utf8.size() > MAX_TEXT_PER_FRAME ? std::string() : utf8;
  _compositionCursorNext = cursor < 0 ? 0 : cursor;
  _compositionQueued = true;
}

void Input::TakeQueuedKeysAndText() {
  _keysThisFrame.swap(_keysQueued);
  _keysQueued.clear();
  _textThisFrame.swap(_textQueued);
  _textQueued.clear();
  _compositionChanged = _compositionQueued;
  if (_compositionQueued) {
    _composition = _compositionNext;
    _compositionCursor = _compositionCursorNext;
    _compositionQueued = false;
  }
}

void Input::BeginFrame() {
  _down = false;
  _up = false;
  if (_pendingUp) {
    // The release of last frame's quick click gets a frame of its own; later events wait.
    _pendingUp = false;
    _held = false;
    _up = true;
    TakeQueuedKeysAndText();
    return;
  }
  for (size_t i = 0; i < _queue.size(); ++i) {
    const Event& e = _queue[i];
    _position = e.position;
    switch (e.kind) {
      case Kind::Down:
        if (!_held) {
          _down = true;
          _held = true;
        }
        break;
      case Kind::Move:
        break;
      case Kind::Up:
        if (_held) {
          if (_down) {
            // Released within the frame it went down: report the release next frame and leave
            // the rest of the queue for then, so a second click in the same poll is not merged.
            _pendingUp = true;
            _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            TakeQueuedKeysAndText();
            return;
          }
          _held = false;
          _up = true;
        }
        break;
    }
  }
  _queue.clear();
  TakeQueuedKeysAndText();
}

void Input::Reset() { *this = Input{}; }

bool Input::RawKeyDown(Key key) const {
  return std::find(_keysThisFrame.begin(), _keysThisFrame.end(), key) != _keysThisFrame.end();
}

Key Input::KeyFor(PadButton button) {
  switch (button) {
    case PadButton::Up: return Key::Up;
    case PadButton::Down: return Key::Down;
    case PadButton::Left: return Key::Left;
    case PadButton::Right: return Key::Right;
    case PadButton::A: return Key::Enter;
    case PadButton::B:
    case PadButton::Start:
    case PadButton::Back: return Key::Escape;
    case PadButton::X: return Key::Z;
    case PadButton::Y: return Key::H;
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder: return Key::S;
  }
  return Key::Other;
}

}  // namespace engine
