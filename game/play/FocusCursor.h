#pragma once
// The keyboard's pointer: a frame drawn around one target, an uncovered board tile or a button
// that would take a press now, so the game is played without a mouse. The arrow keys move it to
// the nearest target that way on screen (tiles of every layer alike); Enter or Space act on it
// exactly as a tap would, a tile through the hand's one move call and a button through its own
// press. While a screen covers the board only that screen's buttons are targets. The frame shows
// with the first key, follows to the nearest target when its own leaves (a taken tile, a closed
// screen), and hides the moment the pointer is used. The power-ups have keys of their own (Z
// undo, H hint, S shuffle), pressed through the buttons that show them.
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/LayoutReporter.h"
#include "engine/Math.h"
#include "game/board/BoardPosition.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class BoardBuilder;
class BoardInput;
class GameButton;
class KeyTarget;

class FocusCursor : public engine::Component, public engine::LayoutReporter {
 public:
  enum class Direction { Left, Right, Up, Down };
  static constexpr float Margin = 0.06f;  // world units between the target's box and the frame

  // After the pointer's router, so a press this frame hides the frame before keys are read.
  int ExecutionOrder() const override { return -90; }

  BoardBuilder* board = nullptr;
  BoardInput* hand = nullptr;
  // Per power-up key, the buttons it presses: the first that would act takes it (the lost
  // prompt's undo before the bar's).
  std::vector<GameButton*> undoButtons, hintButtons, shuffleButtons;
  // The drawn frame (its object is shown and hidden with the cursor), sized around the target.
  engine::SpriteRenderer* frame = nullptr;
  // A thinner ring in a contrasting colour just outside it (a child of the frame's object), so
  // the frame shows on tiles of its own colour too.
  engine::SpriteRenderer* outline = nullptr;
  static constexpr float OutlineWidth = 0.05f;

  // Of the points, the one nearest from `from` in that direction on screen (y up): only points
  // within 45 degrees of it count, and a point's distance off the line counts double. -1 for none.
  static int Nearest(engine::Vec2 from, Direction d, const std::vector<engine::Vec2>& points);

  bool Shown() const { return _shown; }
  std::optional<BoardPosition> FocusedTile() const;
  const GameButton* FocusedButton() const { return _shown ? _button : nullptr; }

  // What the keys do, for other devices that steer the same cursor.
  void Move(Direction d);
  void Activate();
  void PressPowerUpKey(engine::Key key);

  // The focused target as "focus tile_X,Y,Z" or "focus BUTTONNAME", with its box.
  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;

 protected:
  void Update() override;

 private:
  struct Target {
    bool isTile = false;
    BoardPosition tile;
    GameButton* button = nullptr;
    KeyTarget* key = nullptr;  // instead of a button
    bool own = false;  // a button of the top screen itself
    engine::Rect bounds;
    engine::Vec2 Centre() const { return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2}; }
  };
  // Everything the cursor may stand on now, in board then scene order.
  void CollectTargets(std::vector<Target>& out) const;
  // The focused target among them, -1 when it is gone.
  int FindCurrent(const std::vector<Target>& targets) const;
  // Keeps the focus on something that exists: the nearest target to where the last one was.
  void Follow(const std::vector<Target>& targets);
  void FocusOn(const Target& t);
  void Draw();

  bool _shown = false;
  bool _hasTarget = false;
  bool _isTile = false;
  BoardPosition _tile;
  GameButton* _button = nullptr;
  KeyTarget* _key = nullptr;
  engine::Rect _bounds;
  engine::Vec2 _lastAt;
  bool _hasLastAt = false;
  std::vector<Target> _targets;  // reused every frame
};

}  // namespace game
