#pragma once
// Unified pointer input: mouse button 0 and the first touch feed one pointer. Backends (window or
// headless script) push events; BeginFrame() turns them into this frame's flags.
// A press and release inside one frame still shows as down this frame, held, then up next frame,
// so quick clicks are never lost.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Letters are in alphabetical order, so a backend maps a letter by its offset from A.
// Backspace, Paste (Ctrl+V) and Copy (Ctrl+C) serve text fields.
enum class Key { Escape, F11, Space, Enter, Left, Right, Up, Down,
                 A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
                 Backspace, Paste, Copy, Other };

// A game controller's buttons in its usual layout (the bottom face button is A), and the left
// stick's pushes as the d-pad's. A backend turns them into the keys they stand for.
enum class PadButton { Up, Down, Left, Right, A, B, X, Y, LeftShoulder, RightShoulder, Start, Back };

class Input {
 public:
  // Event side (backends).
  void PushPointerDown(Vec2 screen);
  void PushPointerMove(Vec2 screen);
  void PushPointerUp(Vec2 screen);
  void PushKeyDown(Key key);
  // A controller's button, as the key it stands for (KeyFor), so every screen that takes keys
  // takes the controller, and only the top one does.
  void PushPadButton(PadButton button) { PushKeyDown(KeyFor(button)); }
  // The d-pad moves like the arrows, A takes like Enter, B and Start go back like Escape (Back
  // too); X undoes, Y hints and either shoulder shuffles, as Z, H and S do.
  static Key KeyFor(PadButton button);
  // Typed text (UTF-8, after any input method), and the composition an input method shows before
  // it commits (empty when it ends). Capped per frame, so a flood cannot grow without bound.
  void PushText(const std::string& utf8);
  void PushComposition(const std::string& utf8, int cursor);
  // Called once per frame before the scene runs: applies queued events.
  void BeginFrame();
  void Reset();

  // A layer over everything (a popup) takes the pointer and the keys while it is up: the queries
  // below then answer "nothing happened" for everyone else, and the layer reads the Raw ones.
  // Capturing again with another owner moves the capture; Release by a non-owner does nothing.
  void Capture(const void* layer) { _captor = layer; }
  void Release(const void* layer) {
    if (_captor == layer) _captor = nullptr;
  }
  bool Captured() const { return _captor != nullptr; }

  // Query side (game).
  bool GetPointerDown() const { return !_captor && _down; }  // went down this frame
  bool GetPointerHeld() const { return !_captor && _held; }  // is down now
  bool GetPointerUp() const { return !_captor && _up; }      // went up this frame
  Vec2 PointerPosition() const { return _position; }
  bool GetKeyDown(Key key) const { return !_captor && RawKeyDown(key); }
  // The same for the capturing layer (and for keys the window itself answers, F11).
  bool RawPointerDown() const { return _down; }
  bool RawPointerUp() const { return _up; }
  bool RawKeyDown(Key key) const;
  // Text typed this frame and the input method's current composition; text fields read them.
  const std::string& TextThisFrame() const { return _textThisFrame; }
  const std::string& Composition() const { return _composition; }
  int CompositionCursor() const { return _compositionCursor; }
  // Events waiting for a later frame (a quick click's release, events queued since BeginFrame).
  bool Pending() const { return _pendingUp || !_queue.empty() || !_keysQueued.empty() || !_textQueued.empty() || _compositionQueued; }
  // Something happened this frame: a press, a release, a key or text.
  bool Active() const { return _down || _up || !_keysThisFrame.empty() || !_textThisFrame.empty() || _compositionChanged; }

  static constexpr size_t MAX_TEXT_PER_FRAME = 4096;

 private:
  enum class Kind : uint8_t { Down, Move, Up };
  struct Event {
    Kind kind;
    Vec2 position;
  };
  std::vector<Event> _queue;
  void TakeQueuedKeysAndText();
  std::vector<Key> _keysQueued, _keysThisFrame;
  std::string _textQueued, _textThisFrame;
  std::string _composition, _compositionNext;
  int _compositionCursor = 0, _compositionCursorNext = 0;
  bool _compositionQueued = false, _compositionChanged = false;
  const void* _captor = nullptr;
  bool _down = false, _held = false, _up = false;
  bool _pendingUp = false;
  Vec2 _position;
};

}  // namespace engine
