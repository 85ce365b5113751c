#pragma once
// The hand's seven places and its warning: one unmatched tile short of a full hand (six), the
// tray takes on the palette's red and shakes once, so a player sees the next wrong tile loses;
// below six it is the palette's tray colour again. The tint is laid over whatever the palette
// painted, in every frame it holds, so a palette change mid-warning keeps it.
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class Shaker;

class HandWarning : public engine::Component {
 public:
  static constexpr int WarnAt = 6;
  static constexpr float TintAmount = 0.45f;  // of the palette's red over the tray's colour

  std::function<int()> unmatched;  // unmatched tiles in the hand now
  engine::SpriteRenderer* tray = nullptr;
  Shaker* shaker = nullptr;  // shakes the tray (not the tiles) when the warning starts

  bool Warning() const { return _warning; }
  // The tray's colour while warning, from the palette's tray colour.
  static engine::Color Tint(const engine::Color& trayColor, const engine::Color& red);

 protected:
  void Update() override;

 private:
  bool _warning = false;
};

}  // namespace game
