#include "game/play/FocusCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScreenStack.h"
#include "engine/SpriteRenderer.h"
#include "game/display/TileDisplay.h"
#include "game/input/GameButton.h"
#include "game/input/InputManager.h"
#include "game/input/KeyTarget.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"

namespace game {

namespace {

engine::Vec2 Unit(FocusCursor::Direction d) {
  switch (d) {
    case FocusCursor::Direction::Left: return {-1, 0};
    case FocusCursor::Direction::Right: return {1, 0};
    case FocusCursor::Direction::Up: return {0, 1};
    case FocusCursor::Direction::Down: return {0, -1};
  }
  return {0, 0};
}

bool Usable(const engine::Rect& r) { return r.width > 1e-3f && r.height > 1e-3f; }

// The topmost screen that owns objects blocks play (a panel over the board, not a named state).
bool RootedTopBlocks() {
  const auto& entries = engine::ScreenStack::Shared().Entries();
  const auto top = std::find_if(entries.rbegin(), entries.rend(), [](const auto& e) { return e.root != nullptr; });
  return top != entries.rend() && top->blocksPlay;
}

}  // namespace

int FocusCursor::Nearest(engine::Vec2 from, Direction d, const std::vector<engine::Vec2>& points) {
  const engine::Vec2 u = Unit(d);
  int best = -1;
  float bestScore = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < points.size(); ++i) {
    const engine::Vec2 v = points[i] - from;
    const float along = v.x * u.x + v.y * u.y;
    // Side by side is not "that way": a hair ahead must be more than rounding.
    if (along <= 1e-3f) continue;
    const float across = std::fabs(v.x * u.y - v.y * u.x);
    // Within 45 degrees of the arrow (a tile half a cell over on the layer above is on the edge),
    // so an arrow at the board's edge stays instead of jumping to a far corner.
    if (across > along * 1.01f) continue;
    // Off the line counts double: in a board with holes the tile straight on, two cells away,
    // beats the diagonal neighbour.
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::optional<BoardPosition> FocusCursor::FocusedTile() const {
  if (!_shown || !_hasTarget || !_isTile) return std::nullopt;
  return _tile;
}

void FocusCursor::CollectTargets(std::vector<Target>& out) const {
  out.clear();
  const engine::ScreenStack& stack = engine::ScreenStack::Shared();
  if (board && board->HasBoard() && !stack.BlocksPlay()) {
    for (const BoardBuilder::Entry& e : board->BoardDisplay()) {
      if (!e.second.Display || !board->Board().Exposed(e.first)) continue;
      Target t;
      t.isTile = true;
      t.tile = e.first;
      if (const auto* box = e.second.Display->gameObject().GetComponent<engine::BoxCollider2D>()) {
        t.bounds = box->WorldBounds();
      }
      if (!Usable(t.bounds)) continue;  // not grown in yet: nothing a tap could hit either
      out.push_back(t);
    }
  }
  if (InputManager::ButtonInputLocked()) return;
  for (const auto& object : scene().objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    auto* button = object->GetComponent<GameButton>();
    auto* key = button ? nullptr : object->GetComponent<KeyTarget>();
    if (button && (!button->enabled() || !button->CanFire())) continue;
    if (key && !key->CanAct()) continue;
    if ((!button && !key) || !stack.Receives(*object)) continue;
    const auto* box = object->GetComponent<engine::BoxCollider2D>();
    if (!box) continue;
    Target t;
    t.button = button;
    t.key = key;
    t.own = stack.OwnedByTop(*object);
    t.bounds = box->WorldBounds();
    if (Usable(t.bounds)) out.push_back(t);
  }
}

int FocusCursor::FindCurrent(const std::vector<Target>& targets) const {
  if (!_hasTarget) return -1;
  for (size_t i = 0; i < targets.size(); ++i) {
    const Target& t = targets[i];
    if (_isTile ? (t.isTile && t.tile == _tile) : (!t.isTile && t.button == _button && t.key == _key)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void FocusCursor::FocusOn(const Target& t) {
  _hasTarget = true;
  _isTile = t.isTile;
  _tile = t.tile;
  _button = t.button;
  _key = t.key;
  _bounds = t.bounds;
  _lastAt = t.Centre();
  _hasLastAt = true;
}

void FocusCursor::Follow(const std::vector<Target>& targets) {
  const int current = FindCurrent(targets);
  if (current >= 0) {
    FocusOn(targets[static_cast<size_t>(current)]);
    return;
  }
  _hasTarget = false;
  if (targets.empty()) return;
  // A screen that just came up takes the cursor onto its own buttons, and until they have grown
  // in it stands nowhere (not on a button the screen merely lets through).
  const bool anyOwn = std::any_of(targets.begin(), targets.end(), [](const Target& t) { return t.own; });
  const engine::ScreenStack& stack = engine::ScreenStack::Shared();
  if (!anyOwn && stack.BlocksPlay() && RootedTopBlocks()) return;
  // Nothing focused yet: start at the top left of the board (of the screen's buttons when no
  // board is in play); else the target nearest to where the last one stood.
  const bool anyTile = targets.front().isTile;  // tiles come first
  size_t best = 0;
  float bestScore = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < targets.size(); ++i) {
    const engine::Vec2 c = targets[i].Centre();
    if (!_hasLastAt && anyTile && !targets[i].isTile) break;
    if (anyOwn && !targets[i].own) continue;
    const float score = _hasLastAt ? (c - _lastAt).Length() : c.x - 4 * c.y;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  FocusOn(targets[best]);
}

void FocusCursor::Move(Direction d) {
  CollectTargets(_targets);
  const bool wasShown = _shown;
  _shown = true;
  Follow(_targets);
  // The first key only shows where the cursor stands.
  if (!wasShown || !_hasTarget) return;
  std::vector<engine::Vec2> points;
  points.reserve(_targets.size());
  for (const Target& t : _targets) points.push_back(t.Centre());
  const int next = Nearest(_lastAt, d, points);
  if (next >= 0) FocusOn(_targets[static_cast<size_t>(next)]);
}

void FocusCursor::Activate() {
  CollectTargets(_targets);
  const bool wasShown = _shown;
  _shown = true;
  Follow(_targets);
  if (!wasShown || !_hasTarget) return;
  if (_isTile) {
    if (hand) hand->ExecuteMove(_tile);
  } else if (_button) {
    GameButton* b = _button;
    b->PushDownButton();
    b->LetGo();
    b->CompleteButtonPress();
  } else if (_key) {
    _key->action();
  }
  // The move may have taken the tile or closed the screen: stand on what is there now.
  CollectTargets(_targets);
  Follow(_targets);
}

void FocusCursor::PressPowerUpKey(engine::Key key) {
  const std::vector<GameButton*>* buttons = key == engine::Key::Z   ? &undoButtons
                                            : key == engine::Key::H ? &hintButtons
                                            : key == engine::Key::S ? &shuffleButtons
                                                                    : nullptr;
  if (!buttons || InputManager::ButtonInputLocked()) return;
  for (GameButton* b : *buttons) {
    if (!b || !b->gameObject().activeInHierarchy() || !b->enabled() || !b->CanFire()) continue;
    if (!engine::ScreenStack::Shared().Receives(b->gameObject())) continue;
    b->CompleteButtonPress();
    return;
  }
}

void FocusCursor::Update() {
  engine::Input& in = input();
  // The pointer took over: the frame goes until the next key.
  if (in.RawPointerDown()) _shown = false;
  static constexpr std::pair<engine::Key, Direction> kArrows[] = {{engine::Key::Left, Direction::Left},
                                                                 {engine::Key::Right, Direction::Right},
                                                                 {engine::Key::Up, Direction::Up},
                                                                 {engine::Key::Down, Direction::Down}};
  for (const auto& [key, d] : kArrows) {
    if (in.GetKeyDown(key)) Move(d);
  }
  if (in.GetKeyDown(engine::Key::Enter) || in.GetKeyDown(engine::Key::Space)) Activate();
  for (const engine::Key k : {engine::Key::Z, engine::Key::H, engine::Key::S}) {
    if (in.GetKeyDown(k)) PressPowerUpKey(k);
  }
  if (_shown) {
    CollectTargets(_targets);
    Follow(_targets);
  }
  Draw();
}

void FocusCursor::Draw() {
  if (!frame) return;
  engine::GameObject& o = frame->gameObject();
  const bool visible = _shown && _hasTarget;
  if (o.activeSelf() != visible) o.SetActive(visible);
  if (!visible) return;
  const engine::Vec2 c = {_bounds.x + _bounds.width / 2, _bounds.y + _bounds.height / 2};
  o.transform().SetPosition({c.x, c.y, 0});
  frame->size = {_bounds.width + 2 * Margin, _bounds.height + 2 * Margin};
  if (outline) outline->size = frame->size + engine::Vec2{2 * OutlineWidth, 2 * OutlineWidth};
}

void FocusCursor::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  if (!_shown || !_hasTarget) return;
  std::string name;
  if (_isTile) {
    name = "tile_" + std::to_string(_tile.x) + "," + std::to_string(_tile.y) + "," + std::to_string(_tile.z);
  } else if (_button) {
    name = _button->gameObject().name();
  } else if (_key) {
    name = _key->gameObject().name();
  }
  out.push_back({"focus", name, _bounds, true});
}

}  // namespace game
