#pragma once
// Unified pointer input: mouse button 0 and the first touch feed one pointer. Backends (window or
// headless script) push events; BeginFrame() turns them into this frame's flags.
// A press and release inside one frame still shows as down this frame, held, then up next frame,
// so quick clicks are never lost.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Letters are in alphabetical order, so a backend maps a letter by its offset from A.
enum class Key { Escape, F11, Space, Enter, Left, Right, Up, Down,
                 A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Other };

struct Touch {
  int id = 0;
  Vec2 position;  // screen pixels, origin bottom-left
};

class Input {
 public:
  // Event side (backends).
  void PushPointerDown(Vec2 screen);
  void PushPointerMove(Vec2 screen);
  void PushPointerUp(Vec2 screen);
  void PushKeyDown(Key key);
  // Called once per frame before the scene runs: applies queued events.
  void BeginFrame();
  void Reset();

  // Query side (game).
  bool GetPointerDown() const { return _down; }  // went down this frame
  bool GetPointerHeld() const { return _held; }  // is down now
  bool GetPointerUp() const { return _up; }      // went up this frame
  Vec2 PointerPosition() const { return _position; }
  int TouchCount() const { return _held ? 1 : 0; }
  Touch GetTouch(int index) const { return {index, _position}; }
  bool GetKeyDown(Key key) const;
  // Events waiting for a later frame (a quick click's release, events queued since BeginFrame).
  bool Pending() const { return _pendingUp || !_queue.empty() || !_keysQueued.empty(); }
  // Something happened this frame: a press, a release or a key.
  bool Active() const { return _down || _up || !_keysThisFrame.empty(); }

 private:
  enum class Kind : uint8_t { Down, Move, Up };
  struct Event {
    Kind kind;
    Vec2 position;
  };
  std::vector<Event> _queue;
  std::vector<Key> _keysQueued, _keysThisFrame;
  bool _down = false, _held = false, _up = false;
  bool _pendingUp = false;
  Vec2 _position;
};

}  // namespace engine
